#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace orbilume::walk {

/// The stand-in gateway program of this build, started as its own process
/// on a loopback address and stopped with this object.
class StandInProcess
{
public:
    struct Options
    {
        QString address;
        QString password;
        /// A built-in site by name (`--site`); empty for the demo site.
        QString site = {};
        /// A gateway fresh from the factory (`--fresh`).
        bool fresh = false;
        /// The firmware version it reports (`--firmware-version`); empty
        /// for its own, which needs no update.
        QString firmwareVersion = {};
        /// A site file to serve instead of the demo site (`--fixture`).
        QString fixture = {};
        /// The premium edition (`--variant premium`) instead of the Wi-Fi one.
        bool premium = false;
        /// A built-in site laid over the site served (`--overlay`); empty
        /// for none.
        QString overlay = {};
        /// A premium gateway whose structure waits in its legacy database
        /// (`--legacy-structure-database`).
        bool legacyStructureDatabase = false;
    };

    /// Starts the program and waits until it prints that it listens;
    /// throws `WalkFailure` when it does not.
    explicit StandInProcess(Options options);
    ~StandInProcess();

    StandInProcess(const StandInProcess &) = delete;
    StandInProcess &operator=(const StandInProcess &) = delete;

    const QString &address() const { return m_options.address; }
    /// The certificate's SHA-256 fingerprint as the program printed it.
    const QString &fingerprint() const { return m_fingerprint; }
    /// Sends one event command ("press 41", "press 41 released", ...) to
    /// the program, which pushes the event to its subscribers. Returns once
    /// the program has answered it, so that its state has changed.
    void command(const QString &line) const;

private:
    Options m_options;
    mutable QProcess m_process;
    QString m_fingerprint;
    /// The lines the program printed after it was ready: one per command.
    int m_answers = 0;
};

} // namespace orbilume::walk
