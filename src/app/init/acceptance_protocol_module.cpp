/*
 * Wires the report feature as three factories: one gathers the gateway's data through REST APIs
 * and domain repositories, one writes the PDF, and the cubit joins the two with the share service.
 * Nothing is resolved during registration; each lambda asks the registry only when its type is
 * requested. Requesting the cubit therefore resolves the fetcher and, with it, the whole list of
 * collaborators, so all of them must be registered by then.
 */
#include "acceptance_protocol_module.h"

#include "application/acceptance_protocol/acceptance_protocol_cubit.h"
#include "application/platform_interfaces/platform_info.h"
#include "application/platform_interfaces/share.h"
#include "application/utils/qv_group_colors.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/devices/virtual_light_repository.h"
#include "domain/orbilume_system/network_settings_adapter.h"
#include "domain/orbilume_system/orbilume.h"
#include "domain/orbilume_system/user_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_adapter.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/acceptance_protocol/acceptance_protocol_pdf_creator.h"
#include "infrastructure/acceptance_protocol/rest_acceptance_protocol_data_fetcher.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/rest_api/rest_api/group_rest_api.h"
#include "infrastructure/rest_api/rest_api/network_rest_api.h"
#include "infrastructure/rest_api/rest_api/scenes_rest_api.h"
#include "infrastructure/rest_api/rest_api/sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "l10n/app_localizations.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

// The folder is taken by value and copied into the creator's lambda, which lives on in the
// registry after this call has returned.
void registerAcceptanceProtocolModule(ServiceRegistry &registry, QString documentsFolder)
{
    // Most collaborators are fixed when the fetcher is made. The `orbilume` entry is a callback
    // instead, so each call looks the object up anew and gets what the registry holds at that
    // moment. It captures the registry by reference, so the registry must outlive the fetcher. The
    // designated initializers have to stay in the order in which the struct declares its members.
    registry.registerFactory<domain::AcceptanceProtocolDataFetcher>([](ServiceRegistry &r) {
        return std::make_shared<RestAcceptanceProtocolDataFetcher>(
            RestAcceptanceProtocolDataFetcher::Collaborators{
                .systemApi = r.get<ISystemRestApi>(),
                .groupApi = r.get<IGroupRestApi>(),
                .sceneApi = r.get<ISceneRestApi>(),
                .taskModuleApi = r.get<TaskModuleRestApi>(),
                .networkApi = r.get<INetworkRestApi>(),
                .sensorGroupApi = r.get<ISensorGroupRestApi>(),
                .deviceInterfaces = r.get<domain::DeviceInterfaceRepository>(),
                .networkSettings = r.get<domain::NetworkSettingsAdapter>(),
                .physicalDevices = r.get<domain::PhysicalDeviceRepository>(),
                .logicalDevices = r.get<domain::LogicalDeviceRepository>(),
                .schedules = r.get<domain::ScheduleRepository>(),
                .aggregatedGroups = r.get<AggregatedGroupMapping>(),
                .buildings = r.get<domain::BuildingRepository>(),
                .users = r.get<domain::UserRepository>(),
                .virtualLights = r.get<domain::VirtualLightRepository>(),
                .thresholdSwitches = r.get<domain::ThresholdSwitchRepository>(),
                .thresholdSwitchAdapter = r.get<domain::ThresholdSwitchAdapter>(),
                .orbilume = [&r] { return r.get<domain::Orbilume>(); },
                .groupPaletteColor = &application::QvGroupColors::getColorById,
            });
    });
    registry.registerFactory<domain::AcceptanceProtocolCreator>(
        [documentsFolder](ServiceRegistry &r) {
            // Only the folder is overridden; the other options keep their defaults.
            AcceptanceProtocolPdfCreator::Options options;
            options.documentsFolder = documentsFolder;
            // The clock is handed over as a reference, without a share in its ownership, so the
            // registered clock has to outlive the creator.
            return std::make_shared<AcceptanceProtocolPdfCreator>(
                r.get<application::PlatformInfo>(),
                [&r]() -> std::shared_ptr<const l10n::AppLocalizations> {
                    // The texts are looked up on each call, not when the creator is made, so a
                    // replaced registration is picked up. The spelled-out return type converts the
                    // pointer to one to const.
                    return r.get<l10n::AppLocalizations>();
                },
                *r.get<core::Clock>(), options);
        });
    // The cubit gets a fetcher and a creator of its own, as both are factories too.
    registry.registerFactory<application::AcceptanceProtocolCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::AcceptanceProtocolCubit>(
            r.get<domain::AcceptanceProtocolDataFetcher>(),
            r.get<domain::AcceptanceProtocolCreator>(), r.get<application::Share>());
    });
}

} // namespace orbilume::app
