/*
 * Picks the release note pages of one language out of the asset manifest by their paths alone and
 * sorts them by version. No page is opened here.
 */
#include "asset_changelog_adapter.h"

#include <QVersionNumber>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using application::Changelog;

AssetChangelogAdapter::AssetChangelogAdapter(AssetBundle assets, QString localeName)
    : m_assets(std::move(assets))
    , m_localeName(std::move(localeName))
{}

QCoro::Task<QList<Changelog>> AssetChangelogAdapter::getChangelogs()
{
    // "de_DE" gives "de.html"; a locale name without "_" is used whole.
    const QString page = m_localeName.section(u'_', 0, 0) + u".html"_s;
    QList<Changelog> changelogs;
    for (const QString &path : m_assets.paths()) {
        if (path.startsWith(u"assets/changelog/"_s) && path.contains(page)) {
            // Part 2, counted from 0, is the version folder:
            // "assets/changelog/1.10.0/notes_de.html" gives "1.10.0".
            changelogs.append(Changelog{path.section(u'/', 2, 2), path});
        }
    }
    // Newest first by version number: as text, "1.9.0" would come before "1.10.0".
    std::stable_sort(
        changelogs.begin(), changelogs.end(), [](const Changelog &a, const Changelog &b) {
            return QVersionNumber::fromString(a.version) > QVersionNumber::fromString(b.version);
        });
    co_return changelogs;
}

} // namespace orbilume::infrastructure
