#pragma once

#include "i_cachable_api.h"
#include "rest_show_children_api.h"

#include "core/lifetime.h"
#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"

#include <QCoro/QCoroTask>
#include <QFuture>

#include <exception>
#include <memory>

namespace orbilume::infrastructure {

/// The APIs filled from the show-children answer. The members are filled in
/// their declaration order.
struct ShowChildrenFillTargets
{
    std::shared_ptr<ICachableApi> taskModules;
    std::shared_ptr<ICachableApi> sensorGroups;
    std::shared_ptr<ICachableApi> groups;
    std::shared_ptr<ICachableApi> devices;
    std::shared_ptr<ICachableApi> scenes;
    std::shared_ptr<ICachableApi> deviceTypes;
    std::shared_ptr<ICachableApi> structures;
};

/// The session-start load: one GET "rest?showChildren" whose answer fills
/// the caching APIs, so that the repositories start from a full cache.
class ShowChildrenConfigurationLoader final : public domain::OrbilumeInitialConfigurationLoader
{
public:
    ShowChildrenConfigurationLoader(std::shared_ptr<IRestShowChildrenApi> showChildrenApi,
                                    ShowChildrenFillTargets targets);

    /// Takes the fill lock of every API that has one first (see
    /// `ICachableApi::fillLock`) and holds it to the end. Never fails. A
    /// failing request, or an answer without a "rest" object,
    /// is printed and fills nothing; a failing fill is printed and the next
    /// one runs. An API not given is skipped. The APIs read their parts side
    /// by side on worker threads and take them in one after the other, in
    /// order, with the event loop running between two; the answer is
    /// released on a worker thread once every API has read it. Each API is
    /// held until its own read has ended, also when the loader is released
    /// meanwhile (nothing more is taken in then).
    QCoro::Task<> loadConfiguration() override;

private:
    /// What one API read, or why it could not.
    struct Read
    {
        std::shared_ptr<ICachableApi::Commit> commit;
        std::exception_ptr failure;
    };

    using ApiPtr = std::shared_ptr<ICachableApi>;

    /// A read started for one API, which it holds until the read has ended.
    struct Pending
    {
        const char *name;
        ApiPtr api;
        QFuture<Read> read;
    };

    /// Starts the read of `api` on a worker thread; the caller holds `api`
    /// until the read has ended.
    static QFuture<Read> startRead(ICachableApi &api, std::shared_ptr<const ShowChildrenMap> map);
    /// Runs what the read returned, or prints why the API takes nothing in.
    static void takeIn(const char *name, const Read &read);

    std::shared_ptr<IRestShowChildrenApi> m_showChildrenApi;
    ShowChildrenFillTargets m_targets;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
