/*
 * Models a connected gateway as a value whose answers are computed from its address,
 * advertisement, feature set and stored host name. The feature set decides the gateway's type, and
 * the address decides which access point it is reached through. Nothing here changes an existing
 * object; copyWith() builds a new one from the same parts.
 */
#include "orbilume.h"

#include "connection_constants.h"

namespace orbilume::domain {

QString toString(OrbilumeFeature feature)
{
    switch (feature) {
    case OrbilumeFeature::premium: return QStringLiteral("OrbilumeFeature.premium");
    case OrbilumeFeature::wifi: return QStringLiteral("OrbilumeFeature.wifi");
    case OrbilumeFeature::ethernet: return QStringLiteral("OrbilumeFeature.ethernet");
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return QStringLiteral("OrbilumeFeature.wifi");
}

Orbilume::Orbilume(OrbilumeAddress address, Username username, Password password,
                   FirmwareVersion firmwareVersion,
                   std::optional<OrbilumeAdvertisement> advertisement, OrbilumeFeatures features,
                   std::optional<QString> storedHostname)
    : m_address(std::move(address))
    , m_username(std::move(username))
    , m_password(std::move(password))
    , m_firmwareVersion(std::move(firmwareVersion))
    , m_advertisement(std::move(advertisement))
    , m_features(std::move(features))
    , m_storedHostname(std::move(storedHostname))
{}

QString Orbilume::hostname() const
{
    QString name;
    // A stored name hides the advertisement's name even when it is empty; the two are not tried in
    // turn.
    if (m_storedHostname) {
        name = *m_storedHostname;
    } else if (m_advertisement) {
        name = m_advertisement->hostname();
    }
    // A factory name cannot tell two gateways apart, so the serial number replaces it: a stored
    // "orbilume" with the advertised serial "A1" gives "A1".
    if (!name.isEmpty() && name != factoryHostname()) {
        return name;
    }
    return m_advertisement ? m_advertisement->serialNumber() : factoryHostname();
}

bool Orbilume::isWifi() const
{
    return has(OrbilumeFeature::wifi) && !has(OrbilumeFeature::premium);
}

bool Orbilume::isWifiDr() const
{
    return has(OrbilumeFeature::wifi) && has(OrbilumeFeature::ethernet)
           && !has(OrbilumeFeature::premium);
}

bool Orbilume::isLanDr() const
{
    return has(OrbilumeFeature::ethernet) && !has(OrbilumeFeature::wifi)
           && !has(OrbilumeFeature::premium);
}

OrbilumeFeature Orbilume::orbilumeType() const
{
    if (has(OrbilumeFeature::premium)) {
        return OrbilumeFeature::premium;
    }
    // A set of wifi and ethernet satisfies isWifi() as well as isWifiDr(), so the ethernet answer
    // has to be settled before falling through to wifi.
    if (isWifiDr() || isLanDr()) {
        return OrbilumeFeature::ethernet;
    }
    return OrbilumeFeature::wifi;
}

bool Orbilume::isConnectedToExternalAccessPoint() const
{
    return m_address.ip() != ConnectionConstants::kDefaultIP();
}

bool Orbilume::isConnectedToOwnAccessPoint() const
{
    return has(OrbilumeFeature::wifi) && !isConnectedToExternalAccessPoint();
}

Orbilume Orbilume::copyWith(std::optional<QString> hostname, std::optional<Password> password) const
{
    // The computed name becomes the stored one, so after a password-only change the copy keeps,
    // say, "A1" as its stored name and may compare unequal to the source in that field too.
    return Orbilume(m_address, m_username, password.value_or(m_password), m_firmwareVersion,
                    m_advertisement, m_features, hostname ? *hostname : this->hostname());
}

} // namespace orbilume::domain
