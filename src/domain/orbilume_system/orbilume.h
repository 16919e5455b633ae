#pragma once

#include "credentials.h"
#include "firmware_version.h"
#include "orbilume_address.h"
#include "orbilume_advertisement.h"

#include "core/ordered_set.h"

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The features by which gateway variants differ.
enum class OrbilumeFeature
{
    premium,
    wifi,
    ethernet,
};

/// "OrbilumeFeature.<member>".
QString toString(OrbilumeFeature feature);

using OrbilumeFeatures = core::OrderedSet<OrbilumeFeature>;

/// The connected gateway: one immutable object per session, replaced (via
/// `copyWith`) when its host name or password changes.
class Orbilume
{
public:
    /// The gateway's factory host name.
    static QString factoryHostname() { return QStringLiteral("orbilume"); }

    Orbilume(OrbilumeAddress address, Username username, Password password,
             FirmwareVersion firmwareVersion, std::optional<OrbilumeAdvertisement> advertisement,
             OrbilumeFeatures features, std::optional<QString> storedHostname = std::nullopt);

    const OrbilumeAddress &address() const { return m_address; }
    const Username &username() const { return m_username; }
    const Password &password() const { return m_password; }
    const FirmwareVersion &firmwareVersion() const { return m_firmwareVersion; }
    /// Present only when the logged-in user is a super user.
    const std::optional<OrbilumeAdvertisement> &advertisement() const { return m_advertisement; }
    const OrbilumeFeatures &features() const { return m_features; }
    const std::optional<QString> &storedHostname() const { return m_storedHostname; }

    /// The stored host name, else the advertisement's; when that is empty or
    /// the factory host name, the advertisement's serial number, or the
    /// factory host name without an advertisement.
    QString hostname() const;

    bool isWifi() const;
    bool isWifiDr() const;
    bool isLanDr() const;
    OrbilumeFeature orbilumeType() const;
    /// The address differs from the gateway's own hotspot address.
    bool isConnectedToExternalAccessPoint() const;
    /// The PC is on the gateway's own Wi-Fi hotspot.
    bool isConnectedToOwnAccessPoint() const;

    /// A copy with the given password and host name; without a host name the
    /// copy stores the current value of `hostname()`.
    Orbilume copyWith(std::optional<QString> hostname = std::nullopt,
                      std::optional<Password> password = std::nullopt) const;

    bool operator==(const Orbilume &) const = default;

private:
    bool has(OrbilumeFeature feature) const { return m_features.contains(feature); }

    OrbilumeAddress m_address;
    Username m_username;
    Password m_password;
    FirmwareVersion m_firmwareVersion;
    std::optional<OrbilumeAdvertisement> m_advertisement;
    OrbilumeFeatures m_features;
    std::optional<QString> m_storedHostname;
};

} // namespace orbilume::domain
