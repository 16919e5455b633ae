/*
 * Models the scenes of a task module, each of which carries a memory that says how the module
 * behaves while the scene is in force. The memory is a tagged union: the "type" text selects one
 * of seven classes, five of which share a table that holds only the active flag. TaskModuleScene
 * stores the union, so one scene class serves every module kind. TaskModuleConverter then reads
 * the memory again as the class that fits the module, which makes the kind of the module, and not
 * the scene's own tag, decide the variant.
 */
#pragma once

// The scenes of a task module and what the module does while each is in force.

#include "orbilume_base_light_dto.h"
#include "task_module_parameters_dto.h"

namespace orbilume::infrastructure::dto {

/// The scene memory of a module kind without settings of its own: only
/// whether the scene activates the module.
#define ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS(X) X(bool, active, "active", Required)

/// The plain variant of `TaskModuleSceneMemory`.
class DefaultTaskModuleSceneMemory
{
    // The name text is the bare union name, whereas the other variants add a dot and their
    // discriminator. "type" isn't a row of the field table; the second macro deals with it on its
    // own.
    ORBILUME_DTO_COMMON(DefaultTaskModuleSceneMemory, "TaskModuleSceneMemory",
                        ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(DefaultTaskModuleSceneMemory, "type", "default")
};

// The memory of a color sequencer scene. It shares its rows with the default variant but is a
// separate class, so the variant held still shows the kind of module.
class ColorSequencerSceneMemory
{
    ORBILUME_DTO_COMMON(ColorSequencerSceneMemory,
                        "TaskModuleSceneMemory.colorSequencerSceneMemory",
                        ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(ColorSequencerSceneMemory, "type",
                                      "colorSequencerSceneMemory")
};

// The memory of a threshold control scene. Its discriminator text has to equal the entry in
// TaskModuleSceneMemory::unionTable, which spells it out a second time.
class ThresholdControlSceneMemory
{
    ORBILUME_DTO_COMMON(ThresholdControlSceneMemory,
                        "TaskModuleSceneMemory.thresholdControlSceneMemory",
                        ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(ThresholdControlSceneMemory, "type",
                                      "thresholdControlSceneMemory")
};

// The memory of a boolean sequencer scene, again with only the active flag; a setting peculiar to
// this kind would need a table of its own, since a row added to the shared table reaches all five
// classes.
class BooleanSequencerSceneMemory
{
    ORBILUME_DTO_COMMON(BooleanSequencerSceneMemory,
                        "TaskModuleSceneMemory.booleanSequencerSceneMemory",
                        ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(BooleanSequencerSceneMemory, "type",
                                      "booleanSequencerSceneMemory")
};

// The memory of a scene sequencer scene, the last class to use the shared table, which is
// undefined right after it.
class SceneSequencerSceneMemory
{
    ORBILUME_DTO_COMMON(SceneSequencerSceneMemory,
                        "TaskModuleSceneMemory.sceneSequencerSceneMemory",
                        ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(SceneSequencerSceneMemory, "type",
                                      "sceneSequencerSceneMemory")
};

#undef ORBILUME_ACTIVE_SCENE_MEMORY_FIELDS

/// What an automatic (daylight-dependent) light control does in a scene.
class AutomaticLightControlSceneMemory
{
// The nominal value and the on level are of the union type Value, while the module's general
// parameters hold them as optional MinMaxValue objects. A scene's value may therefore be a plain
// variant without limits, so don't assume a minimum and a maximum. The regulation rows from
// minDimLevel down are Optional: a scene can leave them out, and none is then distinct from a
// setting of 0.
#define ORBILUME_ALC_SCENE_MEMORY_FIELDS(X)                                                        \
    X(bool, active, "active", Required)                                                            \
    X(Value, nominalValue, "nominalValue", Required)                                               \
    X(Value, onLevel, "onLevel", Required)                                                         \
    X(QList<OutputLevelRatio>, outputLevelRatio, "outputLevelRatio", Required)                     \
    X(qint64, shutOffDelay, "shutOffDelay", Required)                                              \
    X(std::optional<Value>, minDimLevel, "minDimLevel", Optional)                                  \
    X(std::optional<MinMaxValue>, speedUp, "speedUp", Optional)                                    \
    X(std::optional<MinMaxValue>, speedDown, "speedDown", Optional)                                \
    X(std::optional<MinMaxValue>, slowWindow, "slowWindow", Optional)                              \
    X(std::optional<MinMaxValue>, slowWindowStep, "slowWindowStep", Optional)                      \
    X(std::optional<MinMaxValue>, fastWindow, "fastWindow", Optional)                              \
    X(std::optional<MinMaxValue>, fastWindowStep, "fastWindowStep", Optional)                      \
    X(std::optional<Value>, turnOffThreshold, "turnOffThreshold", Optional)                        \
    X(std::optional<DynamicLightControl>, dynamicLightControl, "dynamicLightControl", Optional)
    // ORBILUME_DTO_COMMON stands together with a discriminator macro here, in place of the single
    // ORBILUME_DTO of the untagged classes. Both are needed for a class that is a member of the
    // union.
    ORBILUME_DTO_COMMON(AutomaticLightControlSceneMemory,
                        "TaskModuleSceneMemory.automaticLightControlSceneMemory",
                        ORBILUME_ALC_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(AutomaticLightControlSceneMemory, "type",
                                      "automaticLightControlSceneMemory")
#undef ORBILUME_ALC_SCENE_MEMORY_FIELDS
};

/// What a motion sensor control does in a scene.
class MotionSensorControlSceneMemory
{
// The general parameters are the same class the module itself uses, so the delay and the switch
// mode of a scene are read by the same rules. The base light is Optional.
#define ORBILUME_MSC_SCENE_MEMORY_FIELDS(X)                                                        \
    X(bool, active, "active", Required)                                                            \
    X(MotionSensorControlGeneralParameters, generalParameters, "generalParameters", Required)      \
    X(std::optional<OrbilumeBaseLight>, baseLight, "baseLight", Optional)
    ORBILUME_DTO_COMMON(MotionSensorControlSceneMemory,
                        "TaskModuleSceneMemory.motionSensorControlSceneMemory",
                        ORBILUME_MSC_SCENE_MEMORY_FIELDS)
    ORBILUME_DTO_STORED_DISCRIMINATOR(MotionSensorControlSceneMemory, "type",
                                      "motionSensorControlSceneMemory")
#undef ORBILUME_MSC_SCENE_MEMORY_FIELDS
};

/// What a task module does while a scene is in force: a union on "type"
/// whose unknown or absent discriminator gives the plain variant.
class TaskModuleSceneMemory
    : public DtoUnion<TaskModuleSceneMemory, AutomaticLightControlSceneMemory,
                      MotionSensorControlSceneMemory, ColorSequencerSceneMemory,
                      ThresholdControlSceneMemory, BooleanSequencerSceneMemory,
                      SceneSequencerSceneMemory, DefaultTaskModuleSceneMemory>
{
    ORBILUME_DTO_UNION(TaskModuleSceneMemory)
    /// The plain variant, not active.
    TaskModuleSceneMemory()
        : DtoUnion(DefaultTaskModuleSceneMemory())
    {}

    // The names stand in the order of the DtoUnion template arguments, and the two lists have to
    // be changed together. For example, "colorSequencerSceneMemory" is at index 2, as is
    // ColorSequencerSceneMemory. The closing 6 is the index of "default", the fallback variant, so
    // a variant inserted before it raises both that index and the size of 7.
    static constexpr detail::UnionTable<7> unionTable{
        "type",
        "TaskModuleSceneMemory",
        {"automaticLightControlSceneMemory", "motionSensorControlSceneMemory",
         "colorSequencerSceneMemory", "thresholdControlSceneMemory", "booleanSequencerSceneMemory",
         "sceneSequencerSceneMemory", "default"},
        6};

    /// Whether the scene activates the module.
    bool active() const;
};

/// One scene of a task module.
class TaskModuleScene
{
// The memory is declared as the union, so the type alone doesn't promise a particular variant;
// that holds only for scenes that went through TaskModuleConverter. The copyWith declared below is
// what the converter uses to swap the memory.
#define ORBILUME_TASK_MODULE_SCENE_FIELDS(X)                                                       \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)                                                               \
    X(TaskModuleSceneMemory, sceneMemory, "sceneMemory", Required)
    ORBILUME_DTO(TaskModuleScene, "TaskModuleScene", ORBILUME_TASK_MODULE_SCENE_FIELDS)
#undef ORBILUME_TASK_MODULE_SCENE_FIELDS
    ORBILUME_DTO_COPY_WITH(TaskModuleScene)
};

namespace detail {

/// The "scenes" of a task module of one kind: each scene's memory is decoded
/// again as `Memory`, whatever its own "type" says, so that every memory of a
/// module has the class of the module's kind. Absent or null gives no scenes.
template<typename Memory>
struct TaskModuleConverter
{
    // Decodes one scene and raises a type error if "sceneMemory" is missing or isn't an object.
    // With ColorSequencerSceneMemory as the argument, a memory tagged "default" still ends up as a
    // ColorSequencerSceneMemory.
    static TaskModuleScene sceneFromJson(const Json &json);
    // Keeps the order of the array. A value that isn't an array, or an element that isn't an
    // object, is reported under the given key, and no partial list is returned.
    static QList<TaskModuleScene> decode(const Json *value, std::string_view key);
    // Doesn't depend on Memory, since each scene already holds the right variant; it passes the
    // list to the ordinary list codec.
    static std::optional<Json> encode(const QList<TaskModuleScene> &scenes);
};

// These declarations stop other source files from instantiating the templates, whose bodies they
// can't see. A new module kind needs a line here, the matching instantiation in the .cpp and an
// alias below; without the instantiation, its use fails at link time.
extern template struct TaskModuleConverter<AutomaticLightControlSceneMemory>;
extern template struct TaskModuleConverter<BooleanSequencerSceneMemory>;
extern template struct TaskModuleConverter<ColorSequencerSceneMemory>;
extern template struct TaskModuleConverter<MotionSensorControlSceneMemory>;
extern template struct TaskModuleConverter<SceneSequencerSceneMemory>;
extern template struct TaskModuleConverter<ThresholdControlSceneMemory>;

using AutomaticLightControlConverter = TaskModuleConverter<AutomaticLightControlSceneMemory>;
using BooleanSequencerConverter = TaskModuleConverter<BooleanSequencerSceneMemory>;
using ColorSequencerConverter = TaskModuleConverter<ColorSequencerSceneMemory>;
using MotionSensorControlConverter = TaskModuleConverter<MotionSensorControlSceneMemory>;
using SceneSequencerConverter = TaskModuleConverter<SceneSequencerSceneMemory>;
using ThresholdControlConverter = TaskModuleConverter<ThresholdControlSceneMemory>;

} // namespace detail

} // namespace orbilume::infrastructure::dto
