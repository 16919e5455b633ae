#pragma once

#include "core/lifetime.h"
#include "domain/devices/basic_switch.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"

#include <QCoro/QCoroTask>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace orbilume::infrastructure {

/// The switch callers through which scene pushbuttons call their scenes;
/// each operation sends its requests one after another.
class CallerMapping
{
public:
    explicit CallerMapping(std::shared_ptr<ISceneRestApi> scenes);

    /// Creates a switch caller; answers its id. A gateway that answers no id
    /// is too old: that fails with a message saying so.
    QCoro::Task<QString> createCaller(QString name);
    /// Creates the pushbutton's caller, sets its input and activates it.
    /// When a step after the creation fails, the caller stays on the gateway
    /// and the next call for the same pushbutton goes on with it, as long as
    /// the gateway still lists it as a switch caller.
    QCoro::Task<> createSwitchCaller(domain::BasicSwitch pushbutton);
    /// The switch callers whose device is the pushbutton (the id must equal
    /// the device's id); every switch caller is read in detail.
    QCoro::Task<std::vector<dto::SwitchCaller>> getSwitchCallersFromInput(QString switchId);
    /// Pushbutton id -> its switch callers, in list order, from one pass over
    /// the callers: for reads of many pushbuttons.
    using SwitchCallers = std::unordered_map<QString, std::vector<dto::SwitchCaller>>;
    QCoro::Task<SwitchCallers> getSwitchCallersBySwitchId();
    QCoro::Task<> removeSwitchRelatedCallers(domain::BasicSwitch pushbutton);
    /// Deletes the callers in order; nothing is sent for none.
    QCoro::Task<> deleteCallers(std::vector<QString> callerIds);

private:
    /// Whether the gateway's caller list holds the id as a switch caller.
    QCoro::Task<bool> isListedSwitchCaller(QString callerId);

    std::shared_ptr<ISceneRestApi> m_scenes;
    /// Pushbutton id -> caller created for it whose set-up did not finish.
    std::map<QString, QString> m_unfinishedCallers;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
