#pragma once

#include "core/lifetime.h"
#include "domain/devices/basic_switch.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"
#include "infrastructure/rest_api/dto/task_module_enums.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orbilume::infrastructure {

/// Creates, finds, configures and deletes the touch-dim task modules that
/// pushbuttons drive, over the task-module store; each operation sends its
/// requests one after another.
///
/// A pushbutton's modules are those whose input is that pushbutton's path:
/// the switch id must equal the id in the input, so pushbutton "1" never
/// finds the module of pushbutton "12".
class TaskModuleMapping
{
public:
    TaskModuleMapping(std::shared_ptr<TaskModuleRestApi> taskModules,
                      std::shared_ptr<ISensorGroupRestApi> sensorGroups);

    /// Creates a module of the type; answers its id.
    QCoro::Task<QString> createTaskModule(dto::TaskModuleType type, QString name);
    /// Every module of the store, in its order; no request.
    std::vector<dto::TaskModule> getTaskModuleList() const;
    /// The touch dims (plain and colour) whose input is the pushbutton.
    std::vector<dto::TaskModule> getTaskModulesBySwitchId(const QString &switchId) const;
    /// The touch dim of the pseudo-pushbutton "broadcast", if there is one.
    std::optional<dto::TaskModule> getBroadcastSwitchTaskModule() const;
    /// The listed sensor groups in detail, read side by side.
    QCoro::Task<std::vector<dto::SensorGroup>> getSensorGroupList();

    /// Creates and sets up the module of a touch-dim, colour touch-dim or
    /// toggle-scene pushbutton: created, tagged with its function, (toggle
    /// scene only) dimming off, input set, activated. When a step after the
    /// creation fails, the module stays on the gateway and the next call for
    /// the same pushbutton goes on with it instead of creating another, as
    /// long as the gateway still holds it with the type the function needs.
    QCoro::Task<> createSwitchRelatedTaskModule(domain::BasicSwitch pushbutton);
    /// Writes the pushbutton's long-press action as the module's "dimMode".
    QCoro::Task<> setTouchDimDimFunction(domain::BasicSwitch pushbutton, QString moduleId);
    /// Writes the pushbutton's short-press action as the module's "switchMode".
    QCoro::Task<> setTouchDimSwitchFunction(domain::BasicSwitch pushbutton, QString moduleId);
    /// Writes one output scene of a toggle pushbutton to its module; the
    /// module is activated once both scenes are set. Throws
    /// `std::logic_error("No element")` when the pushbutton has no module.
    QCoro::Task<> setOutputScene(domain::OutputSceneSetting setting,
                                 domain::BasicSwitch pushbutton);
    QCoro::Task<> setTaskModuleTags(QString moduleId, core::OrderedSet<dto::Tag> tags);
    /// Deletes the modules in order; a failure stops there.
    QCoro::Task<> deleteTaskModules(std::vector<QString> moduleIds);

private:
    std::shared_ptr<TaskModuleRestApi> m_taskModules;
    std::shared_ptr<ISensorGroupRestApi> m_sensorGroups;
    /// Pushbutton id -> module created for it whose set-up did not finish.
    std::map<QString, QString> m_unfinishedModules;
    /// Pushbutton id -> the ids of its touch dims in store order, built at
    /// the first look-up after the store changed; the store's revision then.
    mutable std::unordered_map<QString, std::vector<QString>> m_touchDimsBySwitch;
    mutable std::optional<quint64> m_indexedRevision;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
