#pragma once

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The firmware edition a gateway runs; `unknown` marks an unreadable version.
enum class FirmwareEdition
{
    wifi,
    premium,
    unknown,
};

/// "FirmwareEdition.<member>".
QString toString(FirmwareEdition edition);

/// A gateway firmware version. Equality and ordering look at major, minor,
/// patch, release candidate and build only; edition and flavour are carried
/// along but never compared. The ordering is partial: two versions that agree
/// up to the release candidate and of which only one has a build are neither
/// greater nor at least the other.
class FirmwareVersion
{
public:
    /// The invalid version (0.0.0-rc0, no build, flavour "invalid", edition
    /// `unknown`): stands for the absence of a version.
    FirmwareVersion() = default;
    FirmwareVersion(FirmwareEdition edition, int major, int minor, int patch, int rc,
                    std::optional<int> build, QString flavour);

    static FirmwareVersion invalid() { return {}; }

    /// Reads the first "major.minor.patch[-rcN[_build]]" in the text; a
    /// missing rc or build reads as 0, the flavour is "dev" when the text
    /// contains "dev" and "std" otherwise. A text without a version, or with a
    /// number that does not fit an int, gives the invalid version.
    static FirmwareVersion parse(const QString &text, FirmwareEdition edition);

    FirmwareEdition edition() const { return m_edition; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }
    int rc() const { return m_rc; }
    std::optional<int> build() const { return m_build; }
    QString flavour() const { return m_flavour; }

    /// Equal to the invalid version.
    bool isInvalid() const { return *this == invalid(); }

    /// "major.minor.patch-rcN", for example "1.15.1-rc7".
    QString toString() const;

    friend bool operator==(const FirmwareVersion &a, const FirmwareVersion &b)
    {
        return a.m_major == b.m_major && a.m_minor == b.m_minor && a.m_patch == b.m_patch
               && a.m_rc == b.m_rc && a.m_build == b.m_build;
    }
    friend bool operator>(const FirmwareVersion &a, const FirmwareVersion &b);
    friend bool operator>=(const FirmwareVersion &a, const FirmwareVersion &b)
    {
        return a == b || a > b;
    }
    friend bool operator<(const FirmwareVersion &a, const FirmwareVersion &b) { return b > a; }
    friend bool operator<=(const FirmwareVersion &a, const FirmwareVersion &b) { return b >= a; }

private:
    FirmwareEdition m_edition = FirmwareEdition::unknown;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_rc = 0;
    std::optional<int> m_build;
    QString m_flavour = QStringLiteral("invalid");
};

size_t qHash(const FirmwareVersion &version, size_t seed = 0);

} // namespace orbilume::domain
