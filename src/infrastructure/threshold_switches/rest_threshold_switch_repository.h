#pragma once

#include "core/lifetime.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/schedules/start_stop_scenes.h"

#include <memory>

namespace orbilume::infrastructure {

/// The threshold switches: "thresholdcontrol" task modules with a start and a
/// stop scene of their own (tagged "type=thresholdcontrol"). The state is
/// filled by `reload` from the task-module store and changes afterwards only
/// through this repository's operations.
class RestThresholdSwitchRepository final : public domain::ThresholdSwitchRepository
{
public:
    RestThresholdSwitchRepository(std::shared_ptr<TaskModuleRestApi> taskModules,
                                  std::shared_ptr<ISceneRestApi> scenes);

    QCoro::Task<> reload() override;
    QCoro::Task<domain::ThresholdSwitch> createByName(QString name) override;
    QCoro::Task<> delete_(QString id) override;
    QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) override;

    /// The switch a threshold-control module stands for; nothing for another
    /// module.
    static std::optional<domain::ThresholdSwitch> fromTaskModule(const dto::TaskModule &module);

protected:
    /// Writes all fields of the module, renames the start and stop scenes
    /// when the name changed, rewrites both scene memories with the new
    /// levels, and stores the module as read back.
    QCoro::Task<domain::ThresholdSwitch>
    applyChangedAttributes(domain::ThresholdSwitch stored,
                           domain::ThresholdSwitch changed) override;

private:
    /// The threshold-control module of the store; fails with
    /// `DomainErrorException(unknown)` when there is none.
    dto::TaskModule storedModule(const QString &id) const;

    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    StartStopScenes m_ownScenes;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
