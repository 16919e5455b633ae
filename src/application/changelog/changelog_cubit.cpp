/*
 * Loads the release notes into the state and compares the running program version with the one
 * stored in the preferences. shouldShowChangelog() only reads that mark; the caller sets it
 * through didShowChangelog(), after which the same version no longer counts as new.
 */
#include "changelog_cubit.h"

#include "application/platform_interfaces/platform_info.h"
#include "application/platform_interfaces/preference_keys.h"
#include "application/platform_interfaces/preferences.h"

namespace orbilume::application {

ChangelogCubit::ChangelogCubit(std::shared_ptr<ChangelogAdapter> adapter,
                               std::shared_ptr<PlatformInfo> platformInfo,
                               std::shared_ptr<Preferences> preferences)
    : StateHolder(ChangelogState::initial())
    , m_adapter(std::move(adapter))
    , m_platformInfo(std::move(platformInfo))
    , m_preferences(std::move(preferences))
{}

QCoro::Task<bool> ChangelogCubit::shouldShowChangelog()
{
    auto alive = lifetime().token();
    auto reading = m_platformInfo->appVersion();
    const QString version = co_await reading;
    alive.ensure();
    // Any difference counts, not just a higher version: with 2.1.0 stored, a running 2.0.0 also
    // gives true.
    co_return m_preferences->get<QString>(PreferenceKeys::changelogLastLaunchedVersion) != version;
}

QCoro::Task<> ChangelogCubit::didShowChangelog()
{
    auto alive = lifetime().token();
    auto reading = m_platformInfo->appVersion();
    QString version = co_await reading;
    // The token is checked after the wait because m_preferences is used next.
    alive.ensure();
    auto storing =
        m_preferences->set(PreferenceKeys::changelogLastLaunchedVersion, std::move(version));
    co_await storing;
}

QCoro::Task<> ChangelogCubit::load()
{
    auto alive = lifetime().token();
    // The loading state carries no list, so notes from an earlier load disappear until the new
    // ones arrive.
    emit(ChangelogState::loading());
    auto reading = m_adapter->getChangelogs();
    QList<Changelog> changelogs = co_await reading;
    alive.ensure();
    emit(ChangelogState::withChangelogs(std::move(changelogs)));
}

} // namespace orbilume::application
