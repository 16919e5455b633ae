#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace orbilume::tools {

/// What the stand-in does once told, through its OTA resource, where to
/// fetch new firmware. Like a gateway it fetches over plain HTTP, from its
/// own address: first the update's description (a JSON object whose
/// "update_version" names the version and whose "files" lists the image
/// pieces, fetched from beside the description), then each piece, reporting
/// "Downloading update" meanwhile and to the first read of the OTA resource
/// after the last piece. Then it flashes: every further read moves it on
/// ("Flashing 50%") until it runs the new version and reports "UpdateOk". A refused fetch or a
/// description it cannot read ends in "Update Failed".
class FirmwareUpdateSimulation : public QObject
{
    Q_OBJECT

public:
    struct Reports
    {
        /// The OTA resource's "lastUpdateMessage".
        std::function<void(const QString &)> message;
        /// The operating system's version after the update.
        std::function<void(const QString &)> version;
    };

    FirmwareUpdateSimulation(QHostAddress localAddress, Reports reports, QObject *parent = nullptr);

    /// Starts an update from the description at `url` (only one at a time).
    void start(const QUrl &url);
    /// A client read the OTA resource: flashing moves on one step.
    void statusRead();

    /// The paths whose fetch has ended, in order.
    QStringList fetched() const { return m_fetched; }

private:
    enum class Phase
    {
        idle,
        downloading,
        downloaded,
        flashing,
    };

    void fetch(const QUrl &url, std::function<void(int, QByteArray)> done);
    void described(int status, const QByteArray &body);
    void fetchNextPiece();
    void fail();

    QHostAddress m_localAddress;
    Reports m_reports;
    Phase m_phase = Phase::idle;
    QUrl m_description;
    QString m_version;
    QStringList m_pieces;
    QStringList m_fetched;
    int m_flashPercent = 0;
};

} // namespace orbilume::tools
