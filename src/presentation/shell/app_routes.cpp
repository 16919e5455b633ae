/*
 * Writes the argument records of the routes as text. Each toString opens a RouteArgsText under the
 * record's own name, adds label and value pairs and returns the finished text, changing nothing.
 * PageRouteInfo::withArgs calls it once while a route is built and stores the result, so the text
 * shows the arguments as they were then. State holders appear by class name only, never with their
 * state.
 */
#include "app_routes.h"

#include "route_args_text.h"

namespace orbilume::presentation {

namespace {

// A state holder handed to a page stands in the text form by its class.
template<typename T>
QString holderText(const std::shared_ptr<T> &holder, const char *className)
{
    // Only the pointer is tested, never the object, so the class T may stay incomplete here. The
    // name is passed in by hand: a set GetUsersCubit gives "GetUsersCubit", an empty pointer gives
    // "null".
    return holder ? QString::fromLatin1(className) : QStringLiteral("null");
}

} // namespace

QString UserManagementDetailsRouteArgs::toString() const
{
    return RouteArgsText("UserManagementDetailsRouteArgs")
        .add("user", user)
        .add("userManagementCubit", holderText(userManagementCubit, "UserManagementCubit"))
        .add("getUsersCubit", holderText(getUsersCubit, "GetUsersCubit"))
        .add("key", key)
        .text();
}

QString StructureImportRouteArgs::toString() const
{
    // Both pointers may be null, so each is tested before it is read; a null one adds an empty
    // string. Of the plan only its source is written, which keeps the text short however many
    // rooms it holds.
    return RouteArgsText("StructureImportRouteArgs")
        .add("result", result ? result->source : QString())
        .add("building", building ? building->name().text() : QString())
        .add("key", key)
        .text();
}

QString GroupDetailsRouteArgs::toString() const
{
    return RouteArgsText("GroupDetailsRouteArgs").add("group", group).add("key", key).text();
}

QString DeviceAssignmentsRouteArgs::toString() const
{
    return RouteArgsText("DeviceAssignmentsRouteArgs")
        .add("deviceInterfaceSelected", deviceInterfaceSelected)
        .add("deviceInterfaceId", deviceInterfaceId)
        .add("key", key)
        .text();
}

QString DeviceInterfaceDetailsRouteArgs::toString() const
{
    // The key comes first here, as it does among the fields; the other records write it last.
    return RouteArgsText("DeviceInterfaceDetailsRouteArgs")
        .add("key", key)
        .add("selectedInterface", selectedInterface)
        .add("selectedPhysicalDevice", selectedPhysicalDevice)
        .text();
}

QString FloorPlanGroupDetailsRouteArgs::toString() const
{
    return RouteArgsText("FloorPlanGroupDetailsRouteArgs")
        .add("group", group)
        .add("key", key)
        .text();
}

QString InputDetailsRouteArgs::toString() const
{
    // The holder is written as a fixed word without looking at the pointer, so this text does not
    // tell whether one was set.
    return RouteArgsText("InputDetailsRouteArgs")
        .add("physicalDevice", physicalDevice)
        .add("eventManagementCubit", QStringLiteral("EventManagementCubit"))
        .add("selectedDevice", selectedDevice)
        .add("key", key)
        .text();
}

QString InputSettingsRouteArgs::toString() const
{
    return RouteArgsText("InputSettingsRouteArgs")
        .add("logicalDevice", logicalDevice)
        .add("key", key)
        .text();
}

QString SceneDetailsRouteArgs::toString() const
{
    return RouteArgsText("SceneDetailsRouteArgs").add("scene", scene).add("key", key).text();
}

QString SceneGroupDetailsRouteArgs::toString() const
{
    return RouteArgsText("SceneGroupDetailsRouteArgs")
        .add("sceneGroup", sceneGroup)
        .add("key", key)
        .text();
}

QString SceneConfigurationRouteArgs::toString() const
{
    return RouteArgsText("SceneConfigurationRouteArgs")
        .add("currentGroup", currentGroup)
        .add("scene", scene)
        .add("key", key)
        .text();
}

// Labels repeat the field names and values the class names, which differ here:
// transferSceneSettingsCubit is the label, TransferSceneConfigurationCubit the value.
QString TransferSceneConfigurationRouteArgs::toString() const
{
    // The holders are shown by their kind only.
    return RouteArgsText("TransferSceneConfigurationRouteArgs")
        .add("currentGroup", currentGroup)
        .add("transferSceneSettingsCubit", QStringLiteral("TransferSceneConfigurationCubit"))
        .add("sceneConfigurationCubit", QStringLiteral("SceneConfigurationCubit"))
        .add("key", key)
        .text();
}

QString ScheduleDetailsRouteArgs::toString() const
{
    return RouteArgsText("ScheduleDetailsRouteArgs")
        .add("schedule", schedule)
        .add("key", key)
        .text();
}

QString EventConfigurationRouteArgs::toString() const
{
    // The entry is added even when it is none, so the text has the same labels for a new event and
    // an existing one.
    return RouteArgsText("EventConfigurationRouteArgs")
        .add("schedule", schedule)
        .add("entry", entry)
        .add("key", key)
        .text();
}

QString ThresholdSwitchDetailsRouteArgs::toString() const
{
    return RouteArgsText("ThresholdSwitchDetailsRouteArgs")
        .add("thresholdSwitch", thresholdSwitch)
        .add("key", key)
        .text();
}

QString SensorSelectionFloorPlanRouteArgs::toString() const
{
    // An unset holder shows as "null" here, because holderText checks the pointer first.
    return RouteArgsText("SensorSelectionFloorPlanRouteArgs")
        .add("detailsCubit", holderText(detailsCubit, "ThresholdSwitchDetailsCubit"))
        .add("key", key)
        .text();
}

} // namespace orbilume::presentation
