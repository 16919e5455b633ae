/*
 * Runs the load that follows a login and takes the state from `idle` over `loading` to `finished`.
 * The state doubles as the guard against a second run, and the holder's lifetime is checked after
 * the awaits before anything is published.
 */
#include "data_preloading_cubit.h"

#include "core/event_loop.h"
#include "core/qv_logger.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"
#include "domain/orbilume_system/orbilume_initial_repo_loader.h"

using namespace Qt::StringLiterals;

namespace orbilume::application {

DataPreloadingCubit::DataPreloadingCubit(
    std::shared_ptr<domain::OrbilumeInitialConfigurationLoader> loader,
    std::shared_ptr<domain::OrbilumeInitialRepoLoader> repoLoader)
    : StateHolder(DataPreloadingState::idle)
    , m_loader(std::move(loader))
    , m_repoLoader(std::move(repoLoader))
{}

QCoro::Task<> DataPreloadingCubit::init(domain::User user)
{
    // A repeated call returns at once without waiting for the running load; only the state
    // `finished` tells that it is over.
    if (state() != DataPreloadingState::idle) {
        co_return;
    }
    auto alive = lifetime().token();
    emit(DataPreloadingState::loading);
    // Lets the step view show its loading overlay first.
    co_await core::skipFrame();
    if (!alive) {
        co_return;
    }
    // Checked after `loading` was published, so other users pass through the same states as an
    // administrator.
    if (user.role() != domain::UserRole::admin) {
        emit(DataPreloadingState::finished);
        co_return;
    }
    auto loader = m_loader;
    auto repoLoader = m_repoLoader;
    try {
        // The configuration is awaited before the repositories start; if it throws, the
        // repositories are skipped.
        auto loadingConfiguration = loader->loadConfiguration();
        co_await loadingConfiguration;
        // Without the session's repositories only the caches are filled.
        if (repoLoader) {
            auto loadingRepositories = repoLoader->load();
            co_await loadingRepositories;
        }
    } catch (const core::ObjectReleasedError &) {
        // A session object went with the session (a logout meanwhile).
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"Preloading the configuration failed: "_s
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning);
    }
    // Both handlers fall through to here. A released session object therefore still leads to
    // `finished` as long as this holder itself lives.
    if (!alive) {
        co_return;
    }
    emit(DataPreloadingState::finished);
}

} // namespace orbilume::application
