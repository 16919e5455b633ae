/*
 * Holds what a gateway announces about itself and gives its enums a text form. The constructor
 * runs both id patterns once and keeps the results as flags, so later reads cost no matching.
 * Hashing covers the announced values only.
 */
#include "orbilume_advertisement.h"

#include <QHashFunctions>
#include <QRegularExpression>

namespace orbilume::domain {

QString toString(Mode mode)
{
    switch (mode) {
    case Mode::unknown: return QStringLiteral("Mode.unknown");
    case Mode::slave: return QStringLiteral("Mode.slave");
    case Mode::master: return QStringLiteral("Mode.master");
    case Mode::automatic: return QStringLiteral("Mode.auto");
    }
    // Covers a number cast to Mode that matches no enumerator; the other two conversions end in a
    // similar default.
    return QStringLiteral("Mode.unknown");
}

QString toString(ConfigStep step)
{
    switch (step) {
    case ConfigStep::unknown: return QStringLiteral("ConfigStep.unknown");
    case ConfigStep::configFinished: return QStringLiteral("ConfigStep.configFinished");
    }
    return QStringLiteral("ConfigStep.unknown");
}

QString toString(DiscoveryStatus status)
{
    switch (status) {
    case DiscoveryStatus::idle: return QStringLiteral("DiscoveryStatus.idle");
    case DiscoveryStatus::searchStarted: return QStringLiteral("DiscoveryStatus.searchStarted");
    case DiscoveryStatus::listChanged: return QStringLiteral("DiscoveryStatus.listChanged");
    case DiscoveryStatus::noResult: return QStringLiteral("DiscoveryStatus.noResult");
    }
    return QStringLiteral("DiscoveryStatus.idle");
}

// The flags are computed from m_id, not from the parameter, which has already been moved from.
// This relies on m_id being declared before both flags, because members are initialised in
// declaration order.
OrbilumeAdvertisement::OrbilumeAdvertisement(QString ip, QString serialNumber, QString product,
                                             QString id, QString hostname, Mode mode,
                                             ConfigStep configStep)
    : m_ip(std::move(ip))
    , m_serialNumber(std::move(serialNumber))
    , m_product(std::move(product))
    , m_id(std::move(id))
    , m_hostname(std::move(hostname))
    , m_mode(mode)
    , m_configStep(configStep)
    , m_hasPremiumId(isIDPremium(m_id))
    , m_hasWifiId(isIDWifi(m_id))
{}

bool OrbilumeAdvertisement::isIDPremium(const QString &text)
{
    // Character classes are spelled out, so the match stays ASCII-only.
    static const QRegularExpression pattern(QStringLiteral(
        "[a-fA-F0-9]{8}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{4}-[a-fA-F0-9]{12}"));
    // The pattern has no anchors, so a UUID inside longer text also counts.
    return pattern.match(text).hasMatch();
}

bool OrbilumeAdvertisement::isIDWifi(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("([0-9A-Fa-f]{2}[:-]){5}([0-9A-Fa-f]){2}"));
    // Five pairs with a separator and a final pair make a match, as in "00:1A:2B:3C:4D:5E";
    // separators may be mixed, and surrounding text is ignored.
    return pattern.match(text).hasMatch();
}

size_t qHash(const OrbilumeAdvertisement &a, size_t seed)
{
    // Both id flags are left out because they follow from the id and would add nothing to the
    // hash.
    return qHashMulti(seed, a.ip(), a.serialNumber(), a.product(), a.id(), a.hostname(),
                      int(a.mode()), int(a.configStep()));
}

} // namespace orbilume::domain
