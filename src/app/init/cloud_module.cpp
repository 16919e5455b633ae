/*
 * Connects the program to the portal and the monitoring cloud from one settings file that is read
 * during registration. The settings singleton feeds the later steps: the portal's OAuth2 caller,
 * the REST API and the monitoring adapter take their hosts from it. `registerCloudModule` must run
 * first, because the other two functions fetch the settings and the OAuth2 caller from the
 * registry at once. The cubits resolve their adapters on request, so these may be registered
 * afterwards.
 */
#include "cloud_module.h"

#include "application/cloud_portal/qv_one_connection_cubit.h"
#include "application/monitoring_cloud/monitoring_cloud_cubit.h"
#include "application/platform_interfaces/deep_link_listener.h"
#include "application/quickguide/quickguide.h"
#include "core/clock.h"
#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/stored_credentials/secure_storage.h"
#include "infrastructure/cloud_portal/cloud_http_client.h"
#include "infrastructure/cloud_portal/cloud_settings.h"
#include "infrastructure/cloud_portal/oauth2_rest_caller.h"
#include "infrastructure/cloud_portal/rest_quenta_one_api.h"
#include "infrastructure/cloud_portal/rest_qv_one_connection_adapter.h"
#include "infrastructure/monitoring_cloud/rest_monitoring_cloud_access_adapter.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"
#include "presentation/utils/url_launcher.h"

#include <QDir>
#include <QStandardPaths>

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

void registerCloudModule(ServiceRegistry &registry, CloudModuleOptions options)
{
    // A given path wins; otherwise the file is looked for in the platform's configuration folder
    // for this application.
    const QString path =
        !options.settingsPath.isEmpty()
            ? options.settingsPath
            : QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                  .filePath(QStringLiteral("cloud-settings.json"));
    QString error;
    const CloudSettings settings = readCloudSettingsFile(path, &error);
    // A reading error is logged as a warning and does not stop the start: registration goes on
    // with the settings that the reader returned.
    if (!error.isEmpty()) {
        core::QvLogger::instance().logData(QStringLiteral("Cloud settings not used: ") + error,
                                           core::LogLevel::warning);
    }
    // Later steps read this object instead of the file, so a change to the file takes effect only
    // after a new registration.
    registry.registerSingleton<CloudSettings>(std::make_shared<CloudSettings>(settings));
    const RestQuentaOneUri uris(settings.portalHost, settings.accountHost);
    // The portal's client of its own: nothing of it reaches the monitoring
    // cloud. Made with the portal's API, which needs it.
    registry.registerLazySingleton<OAuth2Caller>([uris, settings](ServiceRegistry &r) {
        core::Clock &clock = *r.get<core::Clock>();
        return std::make_shared<OAuth2RestCaller>(
            uris,
            OAuth2ClientIdentity{settings.clientId, settings.clientSecret,
                                 QString::fromLatin1(CloudSettings::redirectUri)},
            std::make_shared<CloudHttpClient>(clock, settings.trustedCertificates), clock);
    });
    // Only this pointer is copied out, so the lambda does not keep the whole options object.
    auto connection = options.connection;
    // The explicit return type is needed because the two branches return pointers to different
    // classes, from which no common type would be deduced.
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

    // The monitoring cloud: its own HTTP client, so that its token stays
    // apart from the portal's client.
    registry.registerFactory<TokenHandler>([](ServiceRegistry &r) {
        // As a factory, this gives each requester its own handler; what they have in common is the
        // secure storage beneath.
        return std::make_shared<TokenHandler>(r.get<domain::SecureStorage>());
    });
    // The cubit also receives the registry itself by reference, so the registry must outlive it.
    registry.registerFactory<application::MonitoringCloudCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::MonitoringCloudCubit>(
            r.get<domain::MonitoringCloudAccessAdapter>(), r);
    });

    // The quick guide's addresses are the maker's, given with the deployment.
    std::map<QString, QUrl> quickGuides;
    // Turns the configured address strings into URLs under the same code. An entry "de" with its
    // address, for instance, ends up as `quickGuides["de"]`; without entries the map stays empty.
    for (const auto &[code, address] : settings.quickGuideUrls) {
        quickGuides[code] = QUrl(address);
    }
    // The map is captured by value, since the local one is gone when a guide is requested.
    registry.registerFactory<application::Quickguide>([quickGuides](ServiceRegistry &) {
        return std::make_shared<application::Quickguide>(
            quickGuides, [](const QUrl &url) { return presentation::UrlLauncher::launchUrl(url); });
    });
}

// One object serves two roles: it is registered as `QuentaOneApi` and returned as
// `FirmwarePortalApi`, so the firmware side and the sign-in use the same instance. Fetching the
// OAuth2 caller here also creates it, which requires the clock to be registered.
std::shared_ptr<FirmwarePortalApi> registerQuentaOneApi(ServiceRegistry &registry)
{
    const CloudSettings &settings = *registry.get<CloudSettings>();
    auto api = std::make_shared<RestQuentaOneApi>(
        registry.get<OAuth2Caller>(), RestQuentaOneUri(settings.portalHost, settings.accountHost));
    registry.registerSingleton<QuentaOneApi>(api);
    return api;
}

// A given adapter is registered as it is, and then none of the settings, callers or token handler
// are looked up. Otherwise they must all be registered beforehand, including the `IRestCaller`,
// which this module does not provide.
void registerMonitoringCloudAccess(ServiceRegistry &registry,
                                   std::shared_ptr<domain::MonitoringCloudAccessAdapter> monitoring)
{
    if (!monitoring) {
        const CloudSettings &settings = *registry.get<CloudSettings>();
        // The OAuth2 caller is shared with the portal, whereas the HTTP client is a new one made
        // just for this adapter.
        monitoring = std::make_shared<RestMonitoringCloudAccessAdapter>(
            registry.get<OAuth2Caller>(), registry.get<IRestCaller>(), registry.get<TokenHandler>(),
            std::make_shared<CloudHttpClient>(*registry.get<core::Clock>(),
                                              settings.trustedCertificates),
            settings.monitoringHost);
    }
    registry.registerSingleton<domain::MonitoringCloudAccessAdapter>(std::move(monitoring));
}

} // namespace orbilume::app
