/*
 * Turns the "scenes" array of a task module into scene objects and back. Decoding goes through
 * TaskModuleConverter, which takes the module kind's memory class as its template argument: each
 * element is first read as an ordinary scene, then its memory is read a second time as that class
 * and put in place of the first. Encoding needs no such step.
 */
#include "task_module_scenes_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(DefaultTaskModuleSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(ColorSequencerSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(ThresholdControlSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(BooleanSequencerSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(SceneSequencerSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(AutomaticLightControlSceneMemory)
ORBILUME_DTO_STORED_DISCRIMINATOR_DEFINE(MotionSensorControlSceneMemory)
ORBILUME_DTO_UNION_DEFINE(TaskModuleSceneMemory)
ORBILUME_DTO_DEFINE(TaskModuleScene)

bool TaskModuleSceneMemory::active() const
{
    // Works for whichever variant is held, because every memory class has an active row; a new
    // variant needs one too.
    return visit([](const auto &memory) { return memory.active(); });
}

namespace detail {

template<typename Memory>
TaskModuleScene TaskModuleConverter<Memory>::sceneFromJson(const Json &json)
{
    // The general decoding comes first, so the memory also has to be readable by its own "type".
    const TaskModuleScene scene = TaskModuleScene::fromJson(json);
    const auto found = json.find("sceneMemory");
    if (found == json.end() || !found->is_object()) {
        // This call must not return, since the code below dereferences found.
        throwTypeError("sceneMemory", "an object", found == json.end() ? Json() : *found);
    }
    const Memory memory = Memory::fromJson(*found);
    // Only the memory is replaced; id, name and url stay as decoded.
    return scene.copyWith([&](TaskModuleScene::Init &fields) { fields.sceneMemory = memory; });
}

template<typename Memory>
QList<TaskModuleScene> TaskModuleConverter<Memory>::decode(const Json *value, std::string_view key)
{
    if (value == nullptr || value->is_null()) {
        return {};
    }
    if (!value->is_array()) {
        throwTypeError(key, "an array", *value);
    }
    QList<TaskModuleScene> scenes;
    scenes.reserve(qsizetype(value->size()));
    for (const Json &element : *value) {
        if (!element.is_object()) {
            throwTypeError(key, "an object", element);
        }
        scenes.append(sceneFromJson(element));
    }
    return scenes;
}

template<typename Memory>
std::optional<Json> TaskModuleConverter<Memory>::encode(const QList<TaskModuleScene> &scenes)
{
    return Codec<QList<TaskModuleScene>>::encode(scenes);
}

// The template bodies are visible only here, so each memory class needs its instantiation in this
// list.
template struct TaskModuleConverter<AutomaticLightControlSceneMemory>;
template struct TaskModuleConverter<BooleanSequencerSceneMemory>;
template struct TaskModuleConverter<ColorSequencerSceneMemory>;
template struct TaskModuleConverter<MotionSensorControlSceneMemory>;
template struct TaskModuleConverter<SceneSequencerSceneMemory>;
template struct TaskModuleConverter<ThresholdControlSceneMemory>;

} // namespace detail

} // namespace orbilume::infrastructure::dto
