#pragma once

#include "core/ordered_map.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/logical_device.h"
#include "domain/domain_error.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"

#include <optional>
#include <vector>

namespace orbilume::application {

/// The scene chosen for each output of a toggle-scene pushbutton.
using OutputSceneSlots =
    core::OrderedMap<domain::OutputSceneSetting, std::optional<domain::LightScene>>;

/// What the input-details page shows of the input being configured: the
/// device's inputs, the chosen input and its function, outputs and press
/// actions (`success`); or `initial`, `loading`, `plugAndPlayRemoved` (the
/// change switches the gateway's automatic pushbutton assignment off) and
/// `failure`.
struct InputAssignmentState
{
    enum class Kind
    {
        initial,
        loading,
        plugAndPlayRemoved,
        success,
        failure,
    };

    Kind kind = Kind::initial;
    std::vector<domain::AnyLogicalDevice> devicesList;
    std::optional<domain::AnyLogicalDevice> selectedDevice;
    std::vector<domain::Group> assignedGroups;
    std::vector<domain::LightScene> assignedScenes;
    std::optional<domain::SwitchFunction> assignedSwitchFunction;
    std::vector<domain::Group> possibleGroups;
    OutputSceneSlots outputScenes = emptySlots();
    std::optional<domain::ShortButtonPressAction> shortButtonPressAction;
    std::optional<domain::LongButtonPressAction> longButtonPressAction;
    bool configurationIncompleteDialogShown = false;
    std::optional<domain::DomainError> error;

    static InputAssignmentState of(Kind kind);
    static InputAssignmentState failure(domain::DomainError error);
    /// Both outputs without scene, the first before the second.
    static OutputSceneSlots emptySlots();

    bool isSuccess() const { return kind == Kind::success; }
    /// Outside `success` always true; a toggle-scene input is complete with
    /// both scenes chosen or once the incomplete-configuration question was
    /// asked for this state.
    bool configurationIsComplete() const;
    /// Whether the first output lacking a scene is the first one (also when
    /// none lacks one, and outside `success`).
    bool isFirstSceneUnassigned() const;
    domain::ShortButtonPressAction getShortButtonPressAction() const;
    domain::LongButtonPressAction getLongButtonPressAction() const;

    bool operator==(const InputAssignmentState &) const = default;
};

} // namespace orbilume::application
