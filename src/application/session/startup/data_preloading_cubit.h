#pragma once

#include "core/state_holder.h"
#include "domain/orbilume_system/user.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class OrbilumeInitialConfigurationLoader;
class OrbilumeInitialRepoLoader;
} // namespace orbilume::domain

namespace orbilume::application {

enum class DataPreloadingState
{
    idle,
    loading,
    finished,
};

/// Loads the gateway's configuration once after the login, so that the
/// dashboard opens on loaded data: for an administrator the session caches
/// (one show-children request), then the repositories; other users load
/// nothing here (their repositories fill on first use). A failed load is
/// logged and ends in `finished` all the same: it never blocks the login,
/// and every page loads what it shows on its own.
class DataPreloadingCubit : public core::StateHolder<DataPreloadingState>
{
public:
    DataPreloadingCubit(std::shared_ptr<domain::OrbilumeInitialConfigurationLoader> loader,
                        std::shared_ptr<domain::OrbilumeInitialRepoLoader> repoLoader);

    /// From `idle`; ignored while loading or once finished.
    QCoro::Task<> init(domain::User user);

private:
    std::shared_ptr<domain::OrbilumeInitialConfigurationLoader> m_loader;
    std::shared_ptr<domain::OrbilumeInitialRepoLoader> m_repoLoader;
};

} // namespace orbilume::application
