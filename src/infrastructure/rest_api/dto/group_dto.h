/*
 * Describes the groups at two depths: `GroupList` carries short `Group` entries, while
 * `GroupInformation` carries one group with its devices, actions, scenes and tags. Each class is a
 * list of rows handed to ORBILUME_DTO, so a field is added or changed in its row and nowhere else
 * in the class. A row also settles what a missing key means: an error, an empty optional or a
 * fallback value. Callers therefore have to look at the row before they trust a count or open an
 * optional.
 */
#pragma once

// The gateway's light groups ("rest/devices/lights/groups" and each group's
// details).

#include "light_parameter_dto.h"
#include "tag.h"

namespace orbilume::infrastructure::dto {

/// One entry of the group list; every key is required.
class Group : public IDto
{
// Each row gives the C++ type, the member name, the gateway's key and the rule for a missing key;
// a fallback value may follow. `id` is the one row marked Id instead of Required, in the one class
// here that derives from IDto.
#define ORBILUME_GROUP_FIELDS(X)                                                                   \
    X(QString, id, "id", Id)                                                                       \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)                                                               \
    X(QString, type, "type", Required)                                                             \
    X(qint64, deviceCount, "deviceCount", Required)
    // The list is expanded at this point, so it has to be defined above and can be dropped right
    // after, which keeps its name out of the including files.
    ORBILUME_DTO(Group, "Group", ORBILUME_GROUP_FIELDS)
#undef ORBILUME_GROUP_FIELDS
};

/// The answer of "rest/devices/lights/groups".
class GroupList
{
// -1 keeps a missing count apart from a reported 0. The count is a field of its own and not the
// size of `groups`: an answer with two groups but no "groupCount" reads as -1 beside a list of
// two, so loops should go by the list.
#define ORBILUME_GROUP_LIST_FIELDS(X)                                                              \
    X(qint64, groupCount, "groupCount", Default, -1)                                               \
    X(QList<Group>, groups, "groups", Default)                                                     \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)
    ORBILUME_DTO(GroupList, "GroupList", ORBILUME_GROUP_LIST_FIELDS)
#undef ORBILUME_GROUP_LIST_FIELDS
};

// An on/off state wrapped in an object of its own. `GroupInformation` holds it as an optional, so
// "no component" and "component not active" are different answers.
class DeviceComponent
{
#define ORBILUME_DEVICE_COMPONENT_FIELDS(X) X(bool, active, "active", Required)
    ORBILUME_DTO(DeviceComponent, "DeviceComponent", ORBILUME_DEVICE_COMPONENT_FIELDS)
#undef ORBILUME_DEVICE_COMPONENT_FIELDS
};

/// A member light of a group; "emergencylight" as type marks an emergency light.
class Device
{
// Only the name may be missing, and it then stays empty as an optional, distinct from a name that
// is "". `type` is plain text, so the comparison with "emergencylight" is up to the caller.
#define ORBILUME_DEVICE_FIELDS(X)                                                                  \
    X(QString, id, "id", Required)                                                                 \
    X(QString, type, "type", Required)                                                             \
    X(std::optional<QString>, name, "name", Optional)
    ORBILUME_DTO(Device, "Device", ORBILUME_DEVICE_FIELDS)
#undef ORBILUME_DEVICE_FIELDS
};

// An action listed in the group's details; its type is kept as text and not mapped to an enum, so
// a new kind needs no change here.
class Action
{
#define ORBILUME_ACTION_FIELDS(X)                                                                  \
    X(QString, type, "type", Required)                                                             \
    X(QString, url, "url", Required)
    ORBILUME_DTO(Action, "Action", ORBILUME_ACTION_FIELDS)
#undef ORBILUME_ACTION_FIELDS
};

/// The group's part of one scene, under the gateway's lower-case keys.
class GroupInformationSceneMemory
{
// The keys are not the member names in lower case: `onOffSceneMemory` is read from "onoff".
// Renaming a member must leave its key alone. Each part is optional by itself, so a scene that
// sets only the level has `levelControlSceneMemory` and three empty members.
#define ORBILUME_GROUP_INFORMATION_SCENE_MEMORY_FIELDS(X)                                          \
    X(std::optional<OnOffSceneMemory>, onOffSceneMemory, "onoff", Optional)                        \
    X(std::optional<ColorControlSceneMemory>, colorControlSceneMemory, "colorcontrol", Optional)   \
    X(std::optional<LevelControlSceneMemory>, levelControlSceneMemory, "levelcontrol", Optional)   \
    X(std::optional<IdentifySceneMemory>, identifySceneMemory, "identify", Optional)
    ORBILUME_DTO(GroupInformationSceneMemory, "GroupInformationSceneMemory",
                 ORBILUME_GROUP_INFORMATION_SCENE_MEMORY_FIELDS)
#undef ORBILUME_GROUP_INFORMATION_SCENE_MEMORY_FIELDS
};

/// A scene that contains the group, with what the group does in it.
class GroupInformationScene
{
// `sceneMemory` itself is required although its four parts are optional: an empty object is
// accepted, a missing key is not.
#define ORBILUME_GROUP_INFORMATION_SCENE_FIELDS(X)                                                 \
    X(QString, id, "id", Required)                                                                 \
    X(QString, name, "name", Required)                                                             \
    X(QString, url, "url", Required)                                                               \
    X(GroupInformationSceneMemory, sceneMemory, "sceneMemory", Required)
    ORBILUME_DTO(GroupInformationScene, "GroupInformationScene",
                 ORBILUME_GROUP_INFORMATION_SCENE_FIELDS)
#undef ORBILUME_GROUP_INFORMATION_SCENE_FIELDS
};

/// The answer of "rest/devices/lights/groups/<id>": missing texts read as ""
/// and missing counts as -1.
class GroupInformation
{
// `devices`, `actions` and `scenes` tell a missing key from an empty list: "devices": [] gives a
// list of size 0, no key gives no list, so check before reading. `tagList` differs from its key
// "tags" because the name `tags` belongs to the method that returns the map.
#define ORBILUME_GROUP_INFORMATION_FIELDS(X)                                                       \
    X(QString, id, "id", Default)                                                                  \
    X(QString, name, "name", Default)                                                              \
    X(QString, type, "type", Default)                                                              \
    X(qint64, actionCount, "actionCount", Default, -1)                                             \
    X(qint64, deviceCount, "deviceCount", Default, -1)                                             \
    X(qint64, sceneCount, "sceneCount", Default, -1)                                               \
    X(std::optional<EventSupport>, eventSupport, "eventSupport", Optional)                         \
    X(std::optional<DeviceComponent>, deviceComponent, "deviceComponent", Optional)                \
    X(std::optional<QList<Device>>, devices, "devices", Optional)                                  \
    X(std::optional<QList<Action>>, actions, "actions", Optional)                                  \
    X(std::optional<QList<GroupInformationScene>>, scenes, "scenes", Optional)                     \
    X(QList<QString>, tagList, "tags", Default)
    ORBILUME_DTO(GroupInformation, "GroupInformation", ORBILUME_GROUP_INFORMATION_FIELDS)
#undef ORBILUME_GROUP_INFORMATION_FIELDS

    /// The tags keyed by tag key.
    TagMap tags() const;
};

} // namespace orbilume::infrastructure::dto
