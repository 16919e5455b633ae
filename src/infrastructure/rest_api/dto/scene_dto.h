/*
 * Declares scenes and their callers as field tables that the ORBILUME_DTO macros turn into
 * classes. A SceneList holds the scenes together with the one called last, and a SceneCallerList
 * holds the callers. Each caller is a SceneCaller, which picks its variant by the JSON "type": a
 * SwitchCaller with its devices and scenes, or a DefaultSceneCaller without them. Both variants
 * carry the same five basic fields, which SceneCaller hands through, so most code needn't know
 * which one it has.
 */
#pragma once

// The gateway's scenes ("rest/devices/scenes") and scene callers
// ("rest/devices/scenes/scenecallers").

#include "tag.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure::dto {

/// The scene called last.
class LastScene
{
// Either key may be missing. `datetime` is kept as the text received, so comparing or showing it
// as a time needs parsing first.
#define ORBILUME_LAST_SCENE_FIELDS(X)                                                              \
    X(QString, id, "id", Default)                                                                  \
    X(QString, datetime, "datetime", Default)
    ORBILUME_DTO(LastScene, "LastScene", ORBILUME_LAST_SCENE_FIELDS)
#undef ORBILUME_LAST_SCENE_FIELDS
};

/// A scene; one with sub-scenes is a scene group.
class Scene : public IDto
{
// The "tags" array is held as `tagList`, which leaves the name `tags` to the method that returns
// the map. `subScenes` holds plain texts, not nested Scene objects, and is empty for an ordinary
// scene.
#define ORBILUME_SCENE_FIELDS(X)                                                                   \
    X(QString, id, "id", Id)                                                                       \
    X(QString, name, "name", Required)                                                             \
    X(QList<QString>, tagList, "tags", Default)                                                    \
    X(QList<QString>, subScenes, "subScenes", Default)
    ORBILUME_DTO(Scene, "Scene", ORBILUME_SCENE_FIELDS)
#undef ORBILUME_SCENE_FIELDS

    /// The tags keyed by tag key.
    TagMap tags() const;
};

/// The answer of "rest/devices/scenes".
class SceneList
{
// No key is required, so even an empty object can be read. `sceneCount` is the gateway's own
// number and not the size of `scenes`; its -1 tells a missing count from a count of 0.
// `defaultScenes` is read from "defaultScenesList".
#define ORBILUME_SCENE_LIST_FIELDS(X)                                                              \
    X(QList<Scene>, scenes, "scenes", Default)                                                     \
    X(LastScene, lastScene, "lastScene", Default)                                                  \
    X(qint64, sceneCount, "sceneCount", Default, -1)                                               \
    X(QList<QString>, defaultScenes, "defaultScenesList", Default)
    ORBILUME_DTO(SceneList, "SceneList", ORBILUME_SCENE_LIST_FIELDS)
#undef ORBILUME_SCENE_LIST_FIELDS
};

// The kinds of scene caller. `unknownType` is also the fallback of both caller variants when
// "type" is missing.
enum class SceneCallerType
{
    switchcaller,
    sensorcaller,
    appcaller,
    unknownType
};
// The argument's value is not used; its type alone selects this overload. A new enumerator needs a
// row here, and the 4 in the return type has to grow with the rows.
constexpr detail::EnumTable<SceneCallerType, 4> enumTable(SceneCallerType)
{
    return {"SceneCallerType",
            {{{SceneCallerType::switchcaller, "switchcaller", "switchcaller"},
              {SceneCallerType::sensorcaller, "sensorcaller", "sensorcaller"},
              {SceneCallerType::appcaller, "appcaller", "appcaller"},
              {SceneCallerType::unknownType, "unknownType", "unknownType"}}}};
}

/// A pushbutton that triggers a switch caller.
class SceneCallerDevice
{
// An entry needs all four keys, although SwitchCaller accepts a missing "devices" list as a whole.
#define ORBILUME_SCENE_CALLER_DEVICE_FIELDS(X)                                                     \
    X(QString, id, "id", Required)                                                                 \
    X(QString, type, "type", Required)                                                             \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(SceneCallerDevice, "SceneCallerDevice", ORBILUME_SCENE_CALLER_DEVICE_FIELDS)
#undef ORBILUME_SCENE_CALLER_DEVICE_FIELDS
};

/// A scene that a switch caller calls.
class SceneCallerScene
{
// A short reference, not a full Scene: it has a url but neither tags nor sub-scenes, so those have
// to be looked up in the SceneList.
#define ORBILUME_SCENE_CALLER_SCENE_FIELDS(X)                                                      \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(SceneCallerScene, "SceneCallerScene", ORBILUME_SCENE_CALLER_SCENE_FIELDS)
#undef ORBILUME_SCENE_CALLER_SCENE_FIELDS
};

/// The plain variant of `SceneCaller`: sensor, app and unknown callers.
class DefaultSceneCaller
{
// Goes by the name "SceneCaller", like the union itself, and not by its class name. SceneCaller
// forwards all five fields, so renaming or dropping one here breaks its accessors unless
// SwitchCaller and they change too.
#define ORBILUME_DEFAULT_SCENE_CALLER_FIELDS(X)                                                    \
    X(bool, active, "active", Required)                                                            \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(SceneCallerType, type, "type", Default, SceneCallerType::unknownType)                        \
    X(QString, url, "url", Default)
    ORBILUME_DTO(DefaultSceneCaller, "SceneCaller", ORBILUME_DEFAULT_SCENE_CALLER_FIELDS)
#undef ORBILUME_DEFAULT_SCENE_CALLER_FIELDS
};

/// A caller of scenes by pushbuttons; "rest/devices/scenes/scenecallers/<id>"
/// is decoded as one directly, whatever its type.
class SwitchCaller
{
// Starts with the five fields of the plain caller and adds two lists, either of which may be
// missing. When one is decoded directly, `type` is whatever the JSON says, or `unknownType`
// without the key, so holding a SwitchCaller doesn't prove that `type()` is `switchcaller`.
#define ORBILUME_SWITCH_CALLER_FIELDS(X)                                                           \
    X(bool, active, "active", Required)                                                            \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(SceneCallerType, type, "type", Default, SceneCallerType::unknownType)                        \
    X(QString, url, "url", Default)                                                                \
    X(QList<SceneCallerDevice>, devices, "devices", Default)                                       \
    X(QList<SceneCallerScene>, scenes, "scenes", Default)
    ORBILUME_DTO(SwitchCaller, "SceneCaller.switchcaller", ORBILUME_SWITCH_CALLER_FIELDS)
#undef ORBILUME_SWITCH_CALLER_FIELDS
};

/// One scene caller: a union on "type" whose unknown or absent values fall
/// back to the plain caller. The variant's own `type` field writes "type".
class SceneCaller : public IDto, public DtoUnion<SceneCaller, DefaultSceneCaller, SwitchCaller>
{
    // The tags in the table below follow the order of the variants in the DtoUnion base: index 0,
    // "default", is DefaultSceneCaller and index 1, "switchcaller", is SwitchCaller. The last 0 is
    // the index to fall back to. A "type" of "sensorcaller" matches neither tag and so becomes a
    // DefaultSceneCaller, whose own field still says `sensorcaller`. Reordering the variants
    // without the tags would decode callers as the wrong class.
    ORBILUME_DTO_UNION(SceneCaller)

    static constexpr detail::UnionTable<2> unionTable{
        "type", "SceneCaller", {"default", "switchcaller"}, 0};

    // These answer for either variant; only the devices and scenes of a switch caller call for a
    // look at the variant itself.
    bool active() const;
    QString id() const override;
    QString name() const;
    SceneCallerType type() const;
    QString url() const;
};

using SceneCallerMap = core::OrderedMap<QString, SceneCaller>;

/// The answer of "rest/devices/scenes/scenecallers?showChildren".
class SceneCallerList
{
// `moduleCount` is read from "callerCount". Callers have two places, a list under "callers" and a
// map under the resource path, and each is empty when its key is missing. An empty `callers` alone
// therefore doesn't mean that there are no callers.
#define ORBILUME_SCENE_CALLER_LIST_FIELDS(X)                                                       \
    X(qint64, moduleCount, "callerCount", Required)                                                \
    X(QList<SceneCaller>, callers, "callers", Default)                                             \
    X(SceneCallerMap, sceneCallers, "rest/devices/scenes/scenecallers", Default)
    ORBILUME_DTO(SceneCallerList, "SceneCallerList", ORBILUME_SCENE_CALLER_LIST_FIELDS)
#undef ORBILUME_SCENE_CALLER_LIST_FIELDS
};

} // namespace orbilume::infrastructure::dto
