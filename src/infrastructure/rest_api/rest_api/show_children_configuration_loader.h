#pragma once

#include "i_cachable_api.h"
#include "rest_show_children_api.h"

#include "domain/orbilume_system/orbilume_initial_configuration_loader.h"

#include "core/lifetime.h"
#include "core/stopwatch_printer.h"

#include <QCoro/QCoroTask>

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
                                    ShowChildrenFillTargets targets, core::Clock &clock);

    /// Never fails. A failing request, or an answer without a "rest" object,
    /// is printed and fills nothing; a failing fill is printed and the next
    /// one runs. An API not given is skipped. The event loop runs between
    /// two fills; the answer is released on a worker thread once every API
    /// is filled.
    QCoro::Task<> loadConfiguration() override;

private:
    /// Fills one API; a failure is printed.
    static void fill(const char *name, ICachableApi &api, const ShowChildrenMap &map);

    std::shared_ptr<IRestShowChildrenApi> m_showChildrenApi;
    ShowChildrenFillTargets m_targets;
    core::StopwatchPrinter m_stopwatch;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
