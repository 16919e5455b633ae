#include "cloud_module.h"

#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/platform_interfaces/deep_link_listener.h"
#include "core/clock.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/stored_credentials/secure_storage.h"
#include "infrastructure/cloud_portal/cloud_http_client.h"
#include "infrastructure/cloud_portal/cloud_settings.h"
#include "infrastructure/cloud_portal/oauth2_rest_caller.h"
#include "infrastructure/cloud_portal/rest_quenta_one_api.h"
#include "infrastructure/cloud_portal/rest_qv_one_connection_adapter.h"

#include <QDir>
#include <QStandardPaths>

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

std::shared_ptr<FirmwarePortalApi> registerCloudModule(ServiceRegistry &registry,
                                                       CloudModuleOptions options)
{
    const QString path =
        !options.settingsPath.isEmpty()
            ? options.settingsPath
            : QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                  .filePath(QStringLiteral("cloud-settings.json"));
    QString error;
    const CloudSettings settings = readCloudSettingsFile(path, &error);
    if (!error.isEmpty()) {
        core::QvLogger::instance().logData(QStringLiteral("Cloud settings not used: ") + error,
                                           core::LogLevel::warning);
    }
    registry.registerSingleton<CloudSettings>(std::make_shared<CloudSettings>(settings));
    core::Clock &clock = *registry.get<core::Clock>();
    const RestQuentaOneUri uris(settings.portalHost, settings.accountHost);
    // The portal's client of its own: nothing of it reaches the monitoring cloud.
    auto caller = std::make_shared<OAuth2RestCaller>(
        uris,
        OAuth2ClientIdentity{settings.clientId, settings.clientSecret,
                             QString::fromLatin1(CloudSettings::redirectUri)},
        std::make_shared<CloudHttpClient>(clock, settings.trustedCertificates), clock);
    registry.registerSingleton<OAuth2Caller>(caller);
    auto api = std::make_shared<RestQuentaOneApi>(caller, uris);
    registry.registerSingleton<QuentaOneApi>(api);

    auto connection = options.connection;
    registry.registerLazySingleton<domain::QvOneConnectionAdapter>(
        [connection](ServiceRegistry &r) -> std::shared_ptr<domain::QvOneConnectionAdapter> {
            if (connection) {
                return connection;
            }
            return std::make_shared<RestQvOneConnectionAdapter>(r.get<QuentaOneApi>(),
                                                                r.get<domain::SecureStorage>());
        });
    registry.registerFactory<application::QvOneConnectionCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::QvOneConnectionCubit>(
            r.get<domain::QvOneConnectionAdapter>(), r.get<application::DeepLinkListener>(),
            QString::fromLatin1(CloudSettings::redirectUri), *r.get<core::Clock>());
    });
    return api;
}

} // namespace orbilume::app
