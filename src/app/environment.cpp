#include "environment.h"

#include "app/init/acceptance_protocol_module.h"
#include "app/init/assets_module.h"
#include "app/init/automation_module.h"
#include "app/init/connection_module.h"
#include "app/init/documents_module.h"
#include "app/init/event_bus_module.h"
#include "app/init/event_management_module.h"
#include "app/init/light_management_module.h"
#include "app/init/platform_module.h"
#include "app/init/register_shared_preferences_module.h"
#include "app/init/rest_module.h"
#include "app/init/scene_module.h"
#include "app/init/secure_store_module.h"
#include "app/init/state_holders_module.h"
#include "app/init/structure_module.h"
#include "app/init/ui_module.h"
#include "app/logged_in_scope.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "core/uuid_service.h"
#include "domain/orbilume_system/connection_constants.h"
#include "infrastructure/migrations/legacy_database_password.h"

namespace orbilume::app {

using core::ServiceRegistry;

void applyFactoryPasswordSetting(const core::SharedPreferencesStore &preferences)
{
    if (const auto password = preferences.getString(QString::fromLatin1(factoryPasswordKey))) {
        domain::ConnectionConstants::setDefaultPassword(domain::Password(*password, false));
    }
}

QCoro::Task<> configureEnvironment(ServiceRegistry &registry, EnvironmentOptions options)
{
    // Reassignment is never allowed: a second registration of a type and
    // name in one scope is refused by the registry itself.
    auto registering = initRootScope(registry, QStringLiteral("prod"), std::move(options));
    co_await registering;
}

QCoro::Task<> initRootScope(ServiceRegistry &registry, QString environment,
                            EnvironmentOptions options)
{
    // No registration depends on the environment; every one takes effect.
    Q_UNUSED(environment);
    ServiceRegistry *target = &registry;

    // The preferences store first: nothing after it is registered until the
    // store is open or the fallback is in place.
    const RegisterSharedPreferencesModule preferencesModule(options.preferencesPath);
    auto opening = target->registerSingletonAsync<core::SharedPreferencesStore>(
        [preferencesModule](ServiceRegistry &) { return preferencesModule.getPrefs(); });
    co_await opening;
    applyFactoryPasswordSetting(*target->get<core::SharedPreferencesStore>());

    // The secret store is chosen once: the desktop's when it answers.
    auto choosing = chooseSecretStore(options.secretStore);
    std::shared_ptr<infrastructure::SecretStore> secretStore = co_await choosing;

    // Singletons without collaborators: the UUID service, then the event bus,
    // then the clock every timer of the program runs on.
    core::Clock *clock = options.clock ? options.clock : &core::systemClock();
    target->registerSingleton<core::UuidService>(std::make_shared<core::UuidService>());
    target->registerSingleton<core::EventBus>(RegisterEventBusModule().eventBus());
    target->registerSingleton<core::Clock>(
        std::shared_ptr<core::Clock>(clock, [](core::Clock *) {}));

    infrastructure::LegacyDatabaseSettings legacyDatabase = std::move(options.legacyDatabase);
    if (!legacyDatabase.password) {
        legacyDatabase.password = [secretStore] {
            return infrastructure::readLegacyDatabasePassword(secretStore);
        };
    }
    target->registerSingleton<infrastructure::LegacyDatabaseSettings>(
        std::make_shared<infrastructure::LegacyDatabaseSettings>(std::move(legacyDatabase)));

    registerUiModule(*target);
    registerSecureStoreModule(*target, std::move(secretStore));
    registerPlatformModule(*target, options.wifiRepository, options.keepScreenAwake,
                           options.filePicker);
    registerRestModule(*target);
    registerConnectionModule(*target, options.dnsSdBackend);
    registerCloudModule(*target, options.cloud);
    registerAssetsModule(*target, options.assetsFolder, options.documentsFolder);
    registerFirmwareModule(*target, options.firmware);
    registerStateHoldersModule(*target);
    registerAcceptanceProtocolModule(*target, options.documentsFolder);
    registerLightManagementRootModule(*target);
    registerSessionServiceFactories(*target);
    registerSceneRootModule(*target);
    registerStructureModule(*target);
    registerAutomationModule(*target);
    registerEventManagementRootModule(*target);
    registerDocumentsRootModule(*target);

    // The eager singletons, in their fixed order, each made at once; making
    // them also makes the lazy singletons they need: the portal's client, the
    // REST caller with its monitor and status helpers, the secure storage and
    // the local firmware storage.
    std::shared_ptr<infrastructure::FirmwarePortalApi> portal = registerQuentaOneApi(*target);
    registerRawGroupRestApi(*target);
    registerMonitoringCloudAccess(*target, std::move(options.cloud.monitoring));
    registerGatewayRestApis(*target);
    registerFirmwareDownloadService(*target, options.firmware.portal ? options.firmware.portal
                                                                     : std::move(portal));
    registerEventingRestApi(*target);
}

} // namespace orbilume::app
