#pragma once

#include "asset_bundle.h"

#include "application/platform_interfaces/changelog_adapter.h"

namespace orbilume::infrastructure {

/// The release notes among the program's assets: one HTML page per version
/// and language, "assets/changelog/<version>/<name><language>.html".
class AssetChangelogAdapter final : public application::ChangelogAdapter
{
public:
    /// `localeName` such as "de_DE": its part before the first "_" is the language.
    explicit AssetChangelogAdapter(AssetBundle assets, QString localeName);

    /// Newest version first.
    QCoro::Task<QList<application::Changelog>> getChangelogs() override;

private:
    AssetBundle m_assets;
    QString m_localeName;
};

} // namespace orbilume::infrastructure
