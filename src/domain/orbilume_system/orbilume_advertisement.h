#pragma once

#include <QString>

namespace orbilume::domain {

/// The operating mode a gateway announces.
enum class Mode
{
    unknown,
    slave,
    master,
    automatic, // "auto" is a C++ keyword
};

/// The commissioning step a gateway announces.
enum class ConfigStep
{
    unknown,
    configFinished,
};

/// Progress of one discovery run.
enum class DiscoveryStatus
{
    idle,
    searchStarted,
    listChanged,
    noResult,
};

/// "Mode.<member>" ("Mode.auto" for `automatic`).
QString toString(Mode mode);
QString toString(ConfigStep step);
QString toString(DiscoveryStatus status);

/// What a gateway announces about itself (discovery or its own report at
/// login). Whether its id looks like a premium or a Wi-Fi id is derived once.
class OrbilumeAdvertisement
{
public:
    OrbilumeAdvertisement(QString ip, QString serialNumber, QString product, QString id,
                          QString hostname, Mode mode, ConfigStep configStep);

    /// The text contains a UUID (premium gateways identify themselves by one).
    static bool isIDPremium(const QString &text);
    /// The text contains a MAC address with ":" or "-" separators.
    static bool isIDWifi(const QString &text);

    const QString &ip() const { return m_ip; }
    const QString &serialNumber() const { return m_serialNumber; }
    const QString &product() const { return m_product; }
    const QString &id() const { return m_id; }
    const QString &hostname() const { return m_hostname; }
    Mode mode() const { return m_mode; }
    ConfigStep configStep() const { return m_configStep; }
    bool hasPremiumId() const { return m_hasPremiumId; }
    bool hasWifiId() const { return m_hasWifiId; }

    bool operator==(const OrbilumeAdvertisement &) const = default;

private:
    QString m_ip;
    QString m_serialNumber;
    QString m_product;
    QString m_id;
    QString m_hostname;
    Mode m_mode;
    ConfigStep m_configStep;
    bool m_hasPremiumId;
    bool m_hasWifiId;
};

size_t qHash(const OrbilumeAdvertisement &advertisement, size_t seed = 0);

} // namespace orbilume::domain
