#pragma once

#include "domain/scenes/light_scene.h"
#include "infrastructure/rest_api/dto/group_dto.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"

#include <optional>
#include <vector>

namespace orbilume::infrastructure {

/// Turns what the gateway stores about a scene into light functions and
/// back. On the gateway a group's part of a scene lives in the group's own
/// scene memory (on/off, level, colour) and in the scene memories of the
/// group's automatic light control, motion sensor control and HCL colour
/// sequencer. A scene's kind and icon are tags ("type=scenegroup",
/// "icon=...").
class LightSceneConverter
{
public:
    /// The task modules of one group, as the task-module store holds them.
    struct GroupModules
    {
        std::optional<dto::MotionSensorControl> motionSensorControl;
        std::optional<dto::AutomaticLightControl> automaticLightControl;
        std::vector<dto::ColorSequencer> hclSequencers;
    };

    static const QString kDefaultIcon;

    /// "type" tag: "scenegroup", "schedule", "thresholdcontrol"; else regular.
    static domain::LightSceneType typeOf(const dto::Scene &entry);
    /// The "icon" tag's value, "defaultIcon" without one.
    static QString iconTagOf(const dto::Scene &details);
    /// The tag written for a scene's icon or type ("key=value").
    static dto::Tag sceneTag(const QString &key, const QString &value);

    /// The group's functions in the scene before filtering: its own memory's
    /// colour, level and on/off (the placeholder when the group takes part
    /// without values of its own), then the active presence detection,
    /// automatic brightness and automatic colour of its modules.
    static domain::LightFunctions functionsOf(const QString &sceneId,
                                              const dto::GroupInformation &information,
                                              const GroupModules &modules);
    /// Drops what the group cannot do (by its type and whether it has
    /// devices), the fixed values that an automatic one overrides and the
    /// placeholder.
    static domain::LightFunctions filterByGroup(const domain::LightFunctions &functions,
                                                const dto::Group &entry);

    /// On/off, fixed and automatic brightness and fixed colour temperature:
    /// the functions written to the group's own scene memory.
    static bool isGroupFunction(const domain::LightFunction &function);
    /// The group's scene memory of the group functions among `functions`, a
    /// later one of the same key replacing the earlier.
    static dto::GroupInformationSceneMemory
    groupSceneMemory(const domain::LightFunctions &functions);
    /// The automatic light control's memory, keys in the gateway's order.
    static dto::Json automaticLightControlSceneMemory(const domain::AutomaticBrightness &function);
    static dto::Json motionSensorControlSceneMemory(const domain::PresenceDetection &function);
};

} // namespace orbilume::infrastructure
