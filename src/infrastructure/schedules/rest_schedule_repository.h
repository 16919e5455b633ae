#pragma once

#include "start_stop_scenes.h"

#include "core/lifetime.h"
#include "domain/schedules/schedule_repository.h"
#include "infrastructure/repositories/rest_repository_mixin.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The session's schedules, mirrored from the task-module store: every scene
/// sequencer with absolute eventing is a schedule, with a start and a stop
/// scene of its own (tagged "type=schedule") whose scene memories switch it
/// on and off. Writes go to the task-module API; the store follows its
/// change sets.
class RestScheduleRepository final
    : public RestRepositoryMixin<domain::ScheduleRepository, dto::TaskModule>
{
public:
    RestScheduleRepository(std::shared_ptr<TaskModuleRestApi> taskModules,
                           std::shared_ptr<ISceneRestApi> scenes);

    /// A scene sequencer named `name` with its start and stop scenes.
    QCoro::Task<domain::Schedule> createByName(QString name) override;
    QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) override;

    /// The stored schedules with at least one sunrise or sunset entry.
    core::OrderedSet<domain::Schedule> getAllAstroSchedules() const;
    bool schedulesWithAstroEventsExist() const;

protected:
    QCoro::Task<QString> requestCreate(domain::Schedule schedule) override;
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override;
    /// Per schedule: the active flag, then the entries (followed by the
    /// active flag again for an active schedule), then the name with the
    /// start and stop scenes.
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Schedule> changes) override;
    /// The start and stop scenes of each schedule, then all modules in one batch.
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override;

private:
    QCoro::Task<> writeChange(domain::Schedule stored, domain::Schedule changed);
    /// Creates the module and its scenes; answers the module id.
    QCoro::Task<QString> createModule(QString name);

    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    StartStopScenes m_ownScenes;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
