#pragma once

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "domain/devices/basic_switch.h"
#include "domain/update_mixin.h"
#include "infrastructure/groups/group_pushbuttons.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/mappings/caller_mapping.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::infrastructure {

/// The gateway's pushbuttons with their switch functions. The gateway knows
/// no function as such: a switch caller that lists the pushbutton makes it a
/// scene button, its own touch-dim module a (colour) touch-dim or, tagged
/// "switchFunction=toggleScene", a toggle-scene button; a pushbutton in
/// broadcast connection mode without a module of its own is served by the
/// broadcast module. Writing a changed function deletes the pushbutton's
/// modules and callers and creates the new one; nothing is rolled back.
class RestBasicSwitchRepository final : public domain::UpdateMixin<domain::BasicSwitch>,
                                        public GroupPushbuttons
{
public:
    using Switches = core::OrderedSet<domain::BasicSwitch>;

    RestBasicSwitchRepository(std::shared_ptr<IDeviceRestApi> devices,
                              std::shared_ptr<ISceneRestApi> scenes,
                              std::shared_ptr<TaskModuleMapping> taskModules,
                              std::shared_ptr<CallerMapping> callers,
                              std::shared_ptr<AggregatedGroupMapping> aggregatedGroups);

    /// A pushbutton whose document does not decode is left out with a
    /// warning, unless it is the one id asked for: that read fails.
    QCoro::Task<Switches> findAll();
    QCoro::Task<Switches> findByIds(core::OrderedSet<QString> ids) override;
    /// The pushbuttons in broadcast connection mode.
    QCoro::Task<Switches> getBroadcastSwitches() override;
    /// Gives a pushbutton in broadcast connection mode a module or caller of
    /// its own for its current function; nothing for any other.
    QCoro::Task<> ensureOwnTaskModuleExists(domain::BasicSwitch pushbutton) override;
    /// Writes the differences and answers the pushbutton as read back; fails
    /// with `std::out_of_range` when the gateway no longer lists it.
    QCoro::Task<domain::BasicSwitch> applyChangedAttributes(domain::BasicSwitch stored,
                                                            domain::BasicSwitch changed) override;

private:
    QCoro::Task<Switches> read(std::optional<core::OrderedSet<QString>> ids);
    /// The pushbutton with its switch callers.
    QCoro::Task<domain::BasicSwitch> readSwitch(QString id, std::vector<dto::SwitchCaller> callers);
    QCoro::Task<bool> isInBroadcastMode(QString id);
    /// The pushbutton's own touch-dim modules, else (in broadcast connection
    /// mode) the broadcast module.
    std::vector<dto::TaskModule> servingModules(const QString &id, bool broadcastMode) const;
    /// Deletes the pushbutton's modules and callers and creates the gateway
    /// object of its (new) function.
    QCoro::Task<> rewriteFunction(domain::BasicSwitch pushbutton);
    QCoro::Task<> writeScenes(domain::BasicSwitch stored, domain::BasicSwitch changed, bool addAll);
    QCoro::Task<> writeOutputScenes(domain::BasicSwitch stored, domain::BasicSwitch changed,
                                    bool rewritten);
    QCoro::Task<> writePressActions(domain::BasicSwitch stored, domain::BasicSwitch changed,
                                    bool rewritten);

    std::shared_ptr<IDeviceRestApi> m_devices;
    std::shared_ptr<ISceneRestApi> m_scenes;
    std::shared_ptr<TaskModuleMapping> m_taskModules;
    std::shared_ptr<CallerMapping> m_callers;
    std::shared_ptr<AggregatedGroupMapping> m_aggregatedGroups;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
