/*
 * Picks a quick guide address by the language part of a locale name, with English as the fallback,
 * and passes it to the launch callback.
 */
#include "quickguide.h"

namespace orbilume::application {

Quickguide::Quickguide(std::map<QString, QUrl> addresses, std::function<bool(const QUrl &)> launch)
    : m_addresses(std::move(addresses))
    , m_launch(std::move(launch))
{}

QString Quickguide::languageCode(const QString &localeName)
{
    // A name without an underscore comes back whole, so "de-AT" stays "de-AT" and matches only a
    // key spelled that way.
    return localeName.section(u'_', 0, 0);
}

QUrl Quickguide::getQuickGuideUrl(const QString &languageCode) const
{
    auto found = m_addresses.find(languageCode);
    if (found == m_addresses.end()) {
        found = m_addresses.find(QStringLiteral("en"));
    }
    return found == m_addresses.end() ? QUrl() : found->second;
}

void Quickguide::openQuickguide(const QString &localeName) const
{
    const QUrl address = getQuickGuideUrl(languageCode(localeName));
    // Calling an empty std::function would throw, hence the second check.
    if (!address.isEmpty() && m_launch) {
        m_launch(address);
    }
}

} // namespace orbilume::application
