/*
 * Registers the backup and template features in two parts: the services that do the work as lazy
 * singletons, and the cubits on top as factories. A cubit is new for each request but reaches the
 * same service as its predecessors while that service stays registered. Since lookups happen only
 * inside the lambdas, the two functions can run in either order, provided both are done before a
 * cubit is requested.
 */
#include "documents_module.h"

#include "application/backup/backup_export_cubit.h"
#include "application/backup/backup_import_cubit.h"
#include "application/platform_interfaces/file_picker.h"
#include "application/scenes/bus_update_announcer.h"
#include "application/templates/template_cubit.h"
#include "application/utils/save_to_file.h"
#include "core/clock.h"
#include "core/event_bus.h"
#include "core/service_registry.h"
#include "domain/building_structure/building_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_repository.h"
#include "infrastructure/backup/file_system_util.h"
#include "infrastructure/backup/rest_back_up_configuration_adapter.h"
#include "infrastructure/file_storage/file_storage_service.h"
#include "infrastructure/files/file_handler.h"
#include "infrastructure/rest_api/rest_api/file_storage_rest_api.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "infrastructure/templates/template_file_service.h"
#include "l10n/app_localizations.h"

namespace orbilume::app {

using core::ServiceRegistry;
namespace infra = infrastructure;

// Holds the services that need the gateway's REST caller and the domain repositories.
void registerDocumentsModule(ServiceRegistry &registry)
{
    // The localized text is fetched once, when the adapter is made, and passed in as a value. As
    // the adapter is a singleton, a later change of language does not reach it through this
    // registration.
    registry.registerLazySingleton<domain::BackupConfigurationAdapter>([](ServiceRegistry &r) {
        return std::make_shared<infra::RestBackUpConfigurationAdapter>(
            r.get<infra::IRestCaller>(), r.get<infra::FileSystemUtil>(),
            r.get<application::FilePicker>(), r.get<infra::FileStorageService>(),
            *r.get<core::Clock>(),
            r.get<l10n::AppLocalizations>()->simple_text_constant_save_file());
    });
    // The service spans five repositories, bundled in one struct whose initializers must keep its
    // declaration order. The announcer is created here for this service alone and is not
    // registered. It refers to the event bus without owning it, so the bus, like the clock, must
    // outlive the service.
    registry.registerLazySingleton<domain::TemplateService>([](ServiceRegistry &r) {
        return std::make_shared<infra::TemplateFileService>(
            r.get<infra::FileHandler>(),
            infra::TemplateFileService::Repositories{
                .buildings = r.get<domain::BuildingRepository>(),
                .groups = r.get<domain::GroupRepository>(),
                .scenes = r.get<domain::LightSceneRepository>(),
                .schedules = r.get<domain::ScheduleRepository>(),
                .thresholdSwitches = r.get<domain::ThresholdSwitchRepository>(),
            },
            std::make_shared<application::BusUpdateAnnouncer>(*r.get<core::EventBus>()),
            *r.get<core::Clock>());
    });
}

// Holds the cubits. Registering them needs no backup or template service yet; requesting one does.
void registerDocumentsRootModule(ServiceRegistry &registry)
{
    registry.registerFactory<application::BackupExportCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BackupExportCubit>(
            r.get<domain::BackupConfigurationAdapter>());
    });
    // Import needs the file picker in the cubit itself, while the export cubit gets by with the
    // adapter, which has a picker of its own.
    registry.registerFactory<application::BackupImportCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::BackupImportCubit>(
            r.get<domain::BackupConfigurationAdapter>(), r.get<application::FilePicker>());
    });
    // Takes both a saving helper and a file picker next to the template service, and the clock by
    // reference, so the clock must live longer than the cubit.
    registry.registerFactory<application::TemplateCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::TemplateCubit>(
            r.get<domain::TemplateService>(), r.get<application::SaveToFile>(),
            r.get<application::FilePicker>(), *r.get<core::Clock>());
    });
}

} // namespace orbilume::app
