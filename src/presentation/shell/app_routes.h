/*
 * Defines the route names, the route types and the arguments a route can carry. A route type here
 * is either a PlainRoute, made from a name alone, or a TypedRoute over one of the argument
 * records, which tie a name to fields and a toString. PageRouteInfo::withArgs takes name and text
 * from a record, then moves it into a shared, constant RouteArgs. PageRouteInfo::args hands it
 * back by type, or null if the route carries another record or none. A new record needs a
 * routeName, a toString and a place in the RouteArgs list, or withArgs does not compile for it.
 */
#pragma once

#include "page_route_info.h"

#include "domain/building_structure/building.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/devices/basic_switch.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/groups/group.h"
#include "domain/orbilume_system/user.h"
#include "domain/scenes/light_scene.h"
#include "domain/schedules/schedule.h"
#include "domain/structure_import/import_result.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <memory>
#include <optional>
#include <variant>

namespace orbilume::application {
// Declarations are enough for the records below: a shared_ptr can hold, copy and release an
// incomplete type, since its deleter is fixed when it first takes the object. Code that calls a
// holder's methods must include the holder's own header.
class EventManagementCubit;
class GetUsersCubit;
class ThresholdSwitchDetailsCubit;
class SceneConfigurationCubit;
class TransferSceneConfigurationCubit;
class UserManagementCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The names of every route of the tree, in the order of the tree.
namespace route_names {
// The arrays serve as template arguments of PlainRoute, which go by address, not by content. With
// inline there is one array in the whole program, so SplashRoute is the same type in every source
// file; without it each file would get its own array and its own type.
inline constexpr char splash[] = "SplashRoute";
inline constexpr char connection[] = "ConnectionRoute";
inline constexpr char imprint[] = "ImprintRoute";
inline constexpr char importPreview[] = "ImportPreviewRoute";
inline constexpr char licences[] = "LicencesRoute";
inline constexpr char sessionRoot[] = "OrbilumeSessionRootRoute";
// The seven tab names and emptyRouter are names only here: no PlainRoute alias and no argument
// record is tied to them.
inline constexpr char dashboardTab[] = "DashboardTabRouter";
inline constexpr char structuresTab[] = "StructuresTabRouter";
inline constexpr char devicesTab[] = "DevicesTabRouter";
inline constexpr char inputsTab[] = "InputsTabRouter";
inline constexpr char scenesTab[] = "ScenesTabRouter";
inline constexpr char automationTab[] = "AutomationTabRouter";
inline constexpr char moreTab[] = "MoreTabRouter";
inline constexpr char emptyRouter[] = "EmptyRouter";
inline constexpr char dashboard[] = "DashboardRoute";
inline constexpr char userManagementOverview[] = "UserManagementOverviewRoute";
// Names of routes with arguments stand among the plain ones, as the tree has them. They are taken
// up by the routeName of a record instead of a PlainRoute alias.
inline constexpr char userManagementDetails[] = "UserManagementDetailsRoute";
inline constexpr char acceptanceProtocol[] = "AcceptanceProtocolRoute";
inline constexpr char networkSettings[] = "NetworkSettingsRoute";
inline constexpr char backups[] = "BackupsRoute";
// The constant cannot be called template, which is a C++ keyword; the text itself is singular.
inline constexpr char templates[] = "TemplateRoute";
inline constexpr char structureOverview[] = "StructureOverviewRoute";
inline constexpr char structureImport[] = "StructureImportRoute";
inline constexpr char groupDetails[] = "GroupDetailsRoute";
inline constexpr char deviceAssignments[] = "DeviceAssignmentsRoute";
inline constexpr char deviceInterfaceOverview[] = "DeviceInterfaceOverviewRoute";
inline constexpr char deviceInterfaceDetails[] = "DeviceInterfaceDetailsRoute";
inline constexpr char inputOverview[] = "InputOverviewRoute";
inline constexpr char floorPlanGroupDetails[] = "FloorPlanGroupDetailsRoute";
inline constexpr char inputDetails[] = "InputDetailsRoute";
inline constexpr char inputSettings[] = "InputSettingsRoute";
inline constexpr char sceneOverview[] = "SceneOverviewRoute";
inline constexpr char sceneDetails[] = "SceneDetailsRoute";
inline constexpr char sceneGroupDetails[] = "SceneGroupDetailsRoute";
inline constexpr char sceneConfiguration[] = "SceneConfigurationRoute";
inline constexpr char transferSceneConfiguration[] = "TransferSceneConfigurationRoute";
inline constexpr char automationOverview[] = "AutomationOverviewRoute";
inline constexpr char scheduleDetails[] = "ScheduleDetailsRoute";
inline constexpr char thresholdSwitchDetails[] = "ThresholdSwitchDetailsRoute";
inline constexpr char sensorSelectionFloorPlan[] = "SensorSelectionFloorPlanRoute";
inline constexpr char eventConfiguration[] = "EventConfigurationRoute";
inline constexpr char more[] = "MoreRoute";
} // namespace route_names

using SplashRoute = PlainRoute<route_names::splash>;
using ConnectionRoute = PlainRoute<route_names::connection>;
using ImprintRoute = PlainRoute<route_names::imprint>;
using ImportPreviewRoute = PlainRoute<route_names::importPreview>;
using LicencesRoute = PlainRoute<route_names::licences>;
using OrbilumeSessionRootRoute = PlainRoute<route_names::sessionRoot>;
using DashboardRoute = PlainRoute<route_names::dashboard>;
using UserManagementOverviewRoute = PlainRoute<route_names::userManagementOverview>;
using AcceptanceProtocolRoute = PlainRoute<route_names::acceptanceProtocol>;
using NetworkSettingsRoute = PlainRoute<route_names::networkSettings>;
using BackupsRoute = PlainRoute<route_names::backups>;
using TemplateRoute = PlainRoute<route_names::templates>;
using StructureOverviewRoute = PlainRoute<route_names::structureOverview>;
using DeviceInterfaceOverviewRoute = PlainRoute<route_names::deviceInterfaceOverview>;
using InputOverviewRoute = PlainRoute<route_names::inputOverview>;
using SceneOverviewRoute = PlainRoute<route_names::sceneOverview>;
using AutomationOverviewRoute = PlainRoute<route_names::automationOverview>;
using MoreRoute = PlainRoute<route_names::more>;

// The user is held by value, while the two holders are shared: the page that reads this record
// works on the same objects as the code that filled it.
struct UserManagementDetailsRouteArgs
{
    // With auto this is a plain pointer to the shared array. withArgs reads it as Latin-1, so a
    // name must stay within that character set. Being static, it takes no place in the initialiser
    // list.
    static constexpr auto routeName = route_names::userManagementDetails;
    domain::User user;
    // May be left null; toString then writes "null" in place of the class name.
    std::shared_ptr<application::UserManagementCubit> userManagementCubit = nullptr;
    std::shared_ptr<application::GetUsersCubit> getUsersCubit = nullptr;
    // Empty unless set. As a trailing field with a default it can be left out, so an initialiser
    // with just the user is complete.
    QString key = {};
    QString toString() const;
};

struct StructureImportRouteArgs
{
    static constexpr auto routeName = route_names::structureImport;
    /// Shared: a read plan may hold thousands of rooms.
    std::shared_ptr<const domain::ImportResult> result;
    // Shared and constant like the plan, so copying the record copies a pointer and not the
    // building. When it is null, toString writes an empty string for it.
    std::shared_ptr<const domain::Building> building;
    QString key = {};
    QString toString() const;
};

// Every field has a default, so an empty initialiser is a valid request: it asks for the lights
// without a group.
struct GroupDetailsRouteArgs
{
    static constexpr auto routeName = route_names::groupDetails;
    /// None: the lights that belong to no group.
    std::optional<domain::Group> group = std::nullopt;
    QString key = {};
    QString toString() const;
};

// The flag and the id are set separately; the record does not derive one from the other. An empty
// initialiser means not selected and no id.
struct DeviceAssignmentsRouteArgs
{
    static constexpr auto routeName = route_names::deviceAssignments;
    bool deviceInterfaceSelected = false;
    std::optional<QString> deviceInterfaceId = std::nullopt;
    QString key = {};
    QString toString() const;
};

struct DeviceInterfaceDetailsRouteArgs
{
    static constexpr auto routeName = route_names::deviceInterfaceDetails;
    // The key is the first field here, so the first value of a positional initialiser goes to it
    // and not to the interface. Name the fields when setting only the selection.
    QString key = {};
    std::optional<domain::DeviceInterface> selectedInterface = std::nullopt;
    // Null when no device is selected, so check it before use. The device cannot be changed
    // through this pointer.
    std::shared_ptr<const domain::PhysicalDevice> selectedPhysicalDevice = nullptr;
    QString toString() const;
};

// Unlike GroupDetailsRouteArgs, the group is not optional: this route has no case for lights
// without a group.
struct FloorPlanGroupDetailsRouteArgs
{
    static constexpr auto routeName = route_names::floorPlanGroupDetails;
    domain::Group group;
    QString key = {};
    QString toString() const;
};

struct InputDetailsRouteArgs
{
    static constexpr auto routeName = route_names::inputDetails;
    domain::AnyPhysicalDevice physicalDevice;
    /// The inputs page's, shared with every details page it opens.
    std::shared_ptr<application::EventManagementCubit> eventManagementCubit = nullptr;
    /// The input to show first, when the page was opened from a press.
    std::optional<domain::BasicSwitch> selectedDevice = std::nullopt;
    QString key = {};
    QString toString() const;
};

struct InputSettingsRouteArgs
{
    static constexpr auto routeName = route_names::inputSettings;
    // May be none, so a reader must check it first, unlike the physicalDevice of
    // InputDetailsRouteArgs, which is present in every record.
    std::optional<domain::AnyLogicalDevice> logicalDevice = std::nullopt;
    QString key = {};
    QString toString() const;
};

struct SceneDetailsRouteArgs
{
    static constexpr auto routeName = route_names::sceneDetails;
    domain::LightScene scene;
    QString key = {};
    QString toString() const;
};

struct SceneGroupDetailsRouteArgs
{
    static constexpr auto routeName = route_names::sceneGroupDetails;
    domain::SceneGroup sceneGroup;
    QString key = {};
    QString toString() const;
};

// The group stands before the scene, and positional initialisers must keep that order.
struct SceneConfigurationRouteArgs
{
    static constexpr auto routeName = route_names::sceneConfiguration;
    domain::Group currentGroup;
    domain::LightScene scene;
    QString key = {};
    QString toString() const;
};

/// The transfer page takes the configuration page's holders; it does not
/// close them.
struct TransferSceneConfigurationRouteArgs
{
    static constexpr auto routeName = route_names::transferSceneConfiguration;
    domain::Group currentGroup;
    // The record owns a share of this holder and of the next one, so both objects live at least as
    // long as the route that carries them. Both pointers start out null if they are not set.
    std::shared_ptr<application::TransferSceneConfigurationCubit> transferSceneSettingsCubit;
    std::shared_ptr<application::SceneConfigurationCubit> sceneConfigurationCubit;
    QString key = {};
    QString toString() const;
};

struct ScheduleDetailsRouteArgs
{
    static constexpr auto routeName = route_names::scheduleDetails;
    domain::Schedule schedule;
    QString key = {};
    QString toString() const;
};

// The schedule is carried in both cases, for a new event and for an existing one; only the entry
// tells them apart.
struct EventConfigurationRouteArgs
{
    static constexpr auto routeName = route_names::eventConfiguration;
    domain::Schedule schedule;
    /// None: the editor of a new event.
    std::optional<domain::ScheduleEntry> entry = std::nullopt;
    QString key = {};
    QString toString() const;
};

struct ThresholdSwitchDetailsRouteArgs
{
    static constexpr auto routeName = route_names::thresholdSwitchDetails;
    domain::ThresholdSwitch thresholdSwitch;
    QString key = {};
    QString toString() const;
};

// Carries no threshold switch of its own, only the holder. The pointer is null by default, so a
// reader must check it.
struct SensorSelectionFloorPlanRouteArgs
{
    static constexpr auto routeName = route_names::sensorSelectionFloorPlan;
    /// The details page's holder, which takes every choice.
    std::shared_ptr<application::ThresholdSwitchDetailsCubit> detailsCubit = nullptr;
    QString key = {};
    QString toString() const;
};

/// The argument record of every route that takes one.
struct RouteArgs
    : std::variant<UserManagementDetailsRouteArgs, StructureImportRouteArgs, GroupDetailsRouteArgs,
                   DeviceAssignmentsRouteArgs, DeviceInterfaceDetailsRouteArgs,
                   FloorPlanGroupDetailsRouteArgs, InputDetailsRouteArgs, InputSettingsRouteArgs,
                   SceneDetailsRouteArgs, SceneGroupDetailsRouteArgs, SceneConfigurationRouteArgs,
                   TransferSceneConfigurationRouteArgs, ScheduleDetailsRouteArgs,
                   EventConfigurationRouteArgs, ThresholdSwitchDetailsRouteArgs,
                   SensorSelectionFloorPlanRouteArgs>
{
    using variant::variant;
};

// Defined here because it builds a RouteArgs, which is complete only from this point on. Args must
// be one of the types in that list. The record is taken by value, so a caller can move a large one
// in.
template<typename Args>
PageRouteInfo PageRouteInfo::withArgs(Args args)
{
    PageRouteInfo route(QString::fromLatin1(Args::routeName));
    // Must come before the move below, which may leave the strings and pointers of args empty. In
    // the other order the text could lose the key or show a holder as "null".
    route.m_argsText = args.toString();
    // The constructor inherited from variant picks the alternative by the record's type. The
    // stored record is constant, so it can be shared without one reader changing it for another;
    // the holders it points to can still change.
    route.m_args = std::make_shared<const RouteArgs>(std::move(args));
    return route;
}

// The pointer leads into the shared record and is not owned by the caller. It stays valid only
// while something still holds that record, so do not keep it longer than the route. A type missing
// from the RouteArgs list does not compile.
template<typename Args>
const Args *PageRouteInfo::args() const
{
    // get_if compares the stored alternative with the requested one. A route built from
    // GroupDetailsRouteArgs gives its record for that type and null for SceneDetailsRouteArgs; a
    // route without a record gives null for each type. Callers must therefore test the result.
    return m_args ? std::get_if<Args>(m_args.get()) : nullptr;
}

using UserManagementDetailsRoute = TypedRoute<UserManagementDetailsRouteArgs>;
using StructureImportRoute = TypedRoute<StructureImportRouteArgs>;
using GroupDetailsRoute = TypedRoute<GroupDetailsRouteArgs>;
using DeviceAssignmentsRoute = TypedRoute<DeviceAssignmentsRouteArgs>;
using DeviceInterfaceDetailsRoute = TypedRoute<DeviceInterfaceDetailsRouteArgs>;
using FloorPlanGroupDetailsRoute = TypedRoute<FloorPlanGroupDetailsRouteArgs>;
using InputDetailsRoute = TypedRoute<InputDetailsRouteArgs>;
using InputSettingsRoute = TypedRoute<InputSettingsRouteArgs>;
using SceneDetailsRoute = TypedRoute<SceneDetailsRouteArgs>;
using SceneGroupDetailsRoute = TypedRoute<SceneGroupDetailsRouteArgs>;
using SceneConfigurationRoute = TypedRoute<SceneConfigurationRouteArgs>;
using TransferSceneConfigurationRoute = TypedRoute<TransferSceneConfigurationRouteArgs>;
using ScheduleDetailsRoute = TypedRoute<ScheduleDetailsRouteArgs>;
using EventConfigurationRoute = TypedRoute<EventConfigurationRouteArgs>;
using ThresholdSwitchDetailsRoute = TypedRoute<ThresholdSwitchDetailsRouteArgs>;
using SensorSelectionFloorPlanRoute = TypedRoute<SensorSelectionFloorPlanRouteArgs>;

} // namespace orbilume::presentation
