/*
 * Turns a gateway's IP and port into its base HTTPS URL and hashes the pair.
 */
#include "orbilume_address.h"

#include <QHashFunctions>

namespace orbilume::domain {

OrbilumeAddress::OrbilumeAddress(IP ip, QString port)
    : m_ip(std::move(ip))
    , m_port(std::move(port))
{}

QString OrbilumeAddress::toUrlString() const
{
    return QStringLiteral("https://") + m_ip.normalized() + u':' + m_port + u'/';
}

QUrl OrbilumeAddress::toUrl() const
{
    // Strict mode yields an invalid QUrl for malformed text instead of trying to repair it.
    return QUrl(toUrlString(), QUrl::StrictMode);
}

size_t qHash(const OrbilumeAddress &address, size_t seed)
{
    return qHashMulti(seed, address.ip().text(), address.port());
}

} // namespace orbilume::domain
