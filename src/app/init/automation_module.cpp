/*
 * Registers the state holders for schedules, the site location and threshold switches, all as
 * factories, so two screens do not share one holder. Some are built from registry services alone;
 * others also take a value from the requester, such as the schedule to edit. Repositories and the
 * event bus are looked up when a holder is requested, so registration itself needs none of them to
 * exist.
 */
#include "automation_module.h"

#include "application/building_structure/structure_notifier.h"
#include "application/platform_interfaces/position_source.h"
#include "application/schedules/event_configuration_cubit.h"
#include "application/schedules/event_scenes_selection_cubit.h"
#include "application/schedules/schedule_details_cubit.h"
#include "application/schedules/schedule_overview_cubit.h"
#include "application/site_location/location_dialog_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

namespace orbilume::app {

using core::ServiceRegistry;

namespace {

// Covers the schedule overview, the schedule details, the event editor with its scene selection,
// and the location dialog. They meet in the repositories they resolve, not by holding one another.
void registerScheduleHolders(ServiceRegistry &registry)
{
    registry.registerFactory<application::LocationDialogCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::LocationDialogCubit>(
            r.get<domain::ScheduleRepository>(), r.get<domain::LocationService>(),
            r.get<application::PositionSource>());
    });
    registry.registerFactory<application::ScheduleOverviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::ScheduleOverviewCubit>(
            r.get<domain::ScheduleRepository>(), r.get<domain::LightSceneRepository>(),
            r.get<core::EventBus>());
    });
    // The requester supplies the schedule. The factory signature has room for two parameters, and
    // `std::monostate` fills the second where there is nothing more to pass. The schedule arrives
    // by value and is moved on, so the cubit works on its own copy, not on the requester's object.
    registry.registerFactoryParam<application::ScheduleDetailsCubit, domain::Schedule>(
        [](ServiceRegistry &r, domain::Schedule schedule, std::monostate) {
            return std::make_shared<application::ScheduleDetailsCubit>(
                r.get<domain::ScheduleRepository>(), r.get<domain::LightSceneRepository>(),
                r.get<core::EventBus>(), std::move(schedule));
        });
    // Both parameter slots are used here: the schedule and, optionally, one of its entries. An
    // empty optional is a valid request and is passed on unchanged, so the cubit has to tell the
    // two cases apart. Note that the scene repository comes first here, whereas the details cubit
    // above takes the schedule repository first.
    registry.registerFactoryParam<application::EventConfigurationCubit, domain::Schedule,
                                  std::optional<domain::ScheduleEntry>>(
        [](ServiceRegistry &r, domain::Schedule schedule,
           std::optional<domain::ScheduleEntry> entry) {
            return std::make_shared<application::EventConfigurationCubit>(
                r.get<domain::LightSceneRepository>(), r.get<domain::ScheduleRepository>(),
                r.get<domain::LocationService>(), std::move(schedule), std::move(entry));
        });
    // The current selection may be empty, which stands for no scene handed in. The optional is
    // moved through as it is, without a default scene being put in its place.
    registry.registerFactoryParam<application::EventScenesSelectionCubit,
                                  std::optional<domain::LightScene>>(
        [](ServiceRegistry &r, std::optional<domain::LightScene> selected, std::monostate) {
            return std::make_shared<application::EventScenesSelectionCubit>(
                r.get<domain::LightSceneRepository>(), std::move(selected));
        });
}

// Mirrors the schedule registrations for threshold switches: an overview from services alone, a
// details holder for one given switch, and the sheet for choosing a sensor.
void registerThresholdSwitchHolders(ServiceRegistry &registry)
{
    registry.registerFactory<application::ThresholdSwitchOverviewCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::ThresholdSwitchOverviewCubit>(
            r.get<domain::ThresholdSwitchRepository>(), r.get<core::EventBus>(),
            r.get<domain::LightSceneRepository>());
    });
    // The switch to edit comes from the requester by value and is moved into the cubit; the second
    // parameter is unused. This holder needs both logical and physical device repositories besides
    // the switch repository and its adapter, so it has the widest set of requirements in this
    // module.
    registry
        .registerFactoryParam<application::ThresholdSwitchDetailsCubit, domain::ThresholdSwitch>(
            [](ServiceRegistry &r, domain::ThresholdSwitch thresholdSwitch, std::monostate) {
                return std::make_shared<application::ThresholdSwitchDetailsCubit>(
                    r.get<domain::ThresholdSwitchRepository>(),
                    r.get<domain::LogicalDeviceRepository>(),
                    r.get<domain::ThresholdSwitchAdapter>(),
                    r.get<domain::PhysicalDeviceRepository>(),
                    r.get<domain::LightSceneRepository>(), r.get<core::EventBus>(),
                    std::move(thresholdSwitch));
            });
    // Takes the structure notifier as well as the building repository, and needs no value from the
    // requester.
    registry.registerFactory<application::SensorSelectionSheetCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::SensorSelectionSheetCubit>(
            r.get<application::StructureNotifier>(), r.get<domain::BuildingRepository>(),
            r.get<domain::LogicalDeviceRepository>());
    });
}

} // namespace

// The order of the two calls does not matter, as neither looks anything up while registering.
void registerAutomationModule(ServiceRegistry &registry)
{
    registerScheduleHolders(registry);
    registerThresholdSwitchHolders(registry);
}

} // namespace orbilume::app
