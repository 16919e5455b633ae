#pragma once

#include "changelog_state.h"

#include "core/state_holder.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

class PlatformInfo;
class Preferences;

/// Loads the release notes for the changelog dialog and remembers, in the
/// preferences, the program version whose changelog was shown last.
class ChangelogCubit : public core::StateHolder<ChangelogState>
{
public:
    ChangelogCubit(std::shared_ptr<ChangelogAdapter> adapter,
                   std::shared_ptr<PlatformInfo> platformInfo,
                   std::shared_ptr<Preferences> preferences);

    /// Whether this version's changelog has not been shown yet.
    QCoro::Task<bool> shouldShowChangelog();
    QCoro::Task<> didShowChangelog();
    QCoro::Task<> load();

private:
    std::shared_ptr<ChangelogAdapter> m_adapter;
    std::shared_ptr<PlatformInfo> m_platformInfo;
    std::shared_ptr<Preferences> m_preferences;
};

} // namespace orbilume::application
