#pragma once

#include "input_assignment_state.h"

#include "core/state_holder.h"
#include "domain/devices/physical_device.h"
#include "domain/scenes/output_light_scene.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class EventBus;
}
namespace orbilume::domain {
class BasicSwitchService;
class GroupRepository;
class GroupService;
class LightSceneRepository;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// Configures one input device on the input-details page: a pushbutton
/// coupler's inputs (function, groups, scenes, toggled scenes, press
/// actions) or a sensor's groups. Every change is written at once; the
/// writes are announced as update states of groups, scenes and logical
/// devices on the bus, so that the lists reload. Operations run one at a
/// time (the page shows `loading` meanwhile); only domain errors are caught
/// and end in `failure`.
class InputAssignmentCubit : public core::StateHolder<InputAssignmentState>
{
public:
    /// `bus` outlives the holder.
    InputAssignmentCubit(std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices,
                         std::shared_ptr<domain::GroupService> groupService,
                         std::shared_ptr<domain::GroupRepository> groups,
                         std::shared_ptr<domain::LightSceneRepository> scenes,
                         std::shared_ptr<domain::BasicSwitchService> switches, core::EventBus &bus);

    /// Loads the device's inputs and selects `preselected`, else the first.
    QCoro::Task<> loadInputs(domain::AnyPhysicalDevice device,
                             std::optional<domain::BasicSwitch> preselected);
    QCoro::Task<> selectInput(QString id);
    QCoro::Task<> updateSwitchFunction(domain::SwitchFunction function);
    /// The groups of a (colour) touch-dim pushbutton or of a sensor.
    QCoro::Task<> updateOutputs(std::vector<domain::Group> groups);
    /// The scenes of a scene pushbutton.
    QCoro::Task<> updateOutputs(std::vector<domain::LightScene> scenes);
    /// One output of a toggle-scene pushbutton: its first scene, or none.
    QCoro::Task<> updateOutputs(domain::OutputLightScene output);
    QCoro::Task<>
    updateButtonPressActions(std::optional<domain::ShortButtonPressAction> shortAction,
                             std::optional<domain::LongButtonPressAction> longAction);
    /// The answer to the incomplete-configuration question: true asks the
    /// toggle-scene section to open its scene choice; either way the
    /// current success state is marked as asked.
    void triggerOpenSideSheet(bool open);

private:
    struct Outputs
    {
        std::vector<domain::Group> groups;
        std::vector<domain::LightScene> scenes;
        OutputSceneSlots slots;
    };
    QCoro::Task<Outputs> loadOutputs();
    QCoro::Task<> writeSelectedSwitch(domain::BasicSwitch pushbutton);
    QCoro::Task<Outputs> setSwitchOutputs(std::vector<domain::Group> groups,
                                          std::vector<domain::LightScene> scenes,
                                          std::optional<domain::OutputLightScene> output);
    QCoro::Task<> connectSelectedDeviceToGroups(std::vector<domain::Group> wanted);
    QCoro::Task<> announcePlugAndPlayRemoval();
    QCoro::Task<> changeOutputs(std::vector<domain::Group> groups,
                                std::vector<domain::LightScene> scenes,
                                std::optional<domain::OutputLightScene> output);
    InputAssignmentState success(const Outputs &outputs) const;
    std::vector<domain::Group> possibleGroups() const;
    const domain::BasicSwitch *selectedSwitch() const;
    /// The selected input's function; none for a sensor or without input.
    std::optional<domain::SwitchFunction> selectedFunction() const;
    void fail(const domain::DomainErrorException &error);
    /// The end of a change of outputs or press actions: the success state,
    /// then the finished scenes and groups on the bus (failed ones on error).
    void finishOutputChange(const Outputs &outputs);
    void failOutputChange(const domain::DomainErrorException &error);

    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
    std::shared_ptr<domain::GroupService> m_groupService;
    std::shared_ptr<domain::GroupRepository> m_groups;
    std::shared_ptr<domain::LightSceneRepository> m_scenes;
    std::shared_ptr<domain::BasicSwitchService> m_switches;
    core::EventBus &m_bus;
    std::vector<domain::AnyLogicalDevice> m_devicesList;
    std::optional<domain::AnyLogicalDevice> m_selectedDevice;
};

} // namespace orbilume::application
