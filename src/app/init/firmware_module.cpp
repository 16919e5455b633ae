/*
 * Connects the firmware on the PC, the portal it is downloaded from and the update of the gateway.
 * The first function registers recipes only: file helpers feed one shared local storage, which the
 * update adapter, the services and the download adapter all use, and the state holders sit on top.
 * The second function builds its service at once, so it has to run after the first.
 */
#include "firmware_module.h"

#include "app/init/keep_alive.h"
#include "application/firmware/firmware_copy_cubit.h"
#include "application/firmware/firmware_download_cubit.h"
#include "application/firmware/firmware_update_check_cubit.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "domain/orbilume_system/orbilume_firmware_download_service.h"
#include "domain/orbilume_system/orbilume_firmware_update_service.h"
#include "infrastructure/files/asset_bundle.h"
#include "infrastructure/firmware_update/documents_local_firmware_storage.h"
#include "infrastructure/firmware_update/firmware_download_adapter.h"
#include "infrastructure/firmware_update/firmware_portal_api.h"
#include "infrastructure/firmware_update/rest_orbilume_firmware_update_adapter.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <stdexcept>

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

void registerFirmwareModule(ServiceRegistry &registry, FirmwareModuleOptions options)
{
    // The folder is copied into the lambda, because the lookup may come long after the options are
    // gone; the server settings and the interface lister are copied for the same reason.
    registry.registerFactory<DocumentsFirmwareFilesHelper>(
        [folder = options.folder](ServiceRegistry &) {
            return std::make_shared<DocumentsFirmwareFilesHelper>(folder);
        });
    registry.registerFactory<AssetFirmwareFilesHelper>([](ServiceRegistry &r) {
        return std::make_shared<AssetFirmwareFilesHelper>(*r.get<AssetBundle>());
    });
    registry.registerLazySingleton<DocumentsLocalFirmwareStorage>([](ServiceRegistry &r) {
        return std::make_shared<DocumentsLocalFirmwareStorage>(
            *r.get<DocumentsFirmwareFilesHelper>(), *r.get<AssetFirmwareFilesHelper>());
    });
    // A second name for the same object: the lambda looks up the concrete storage instead of
    // making one. The download adapter asks for the concrete type and the services for the port,
    // and both must see the same files.
    registry.registerLazySingleton<domain::LocalFirmwareStorage>(
        [](ServiceRegistry &r) { return r.get<DocumentsLocalFirmwareStorage>(); });
    registry.registerFactory<UpdateFileServer>([server = options.server](ServiceRegistry &r) {
        return std::make_shared<UpdateFileServer>(*r.get<DocumentsFirmwareFilesHelper>(), server);
    });
    // A fresh adapter, with its own file server, for every update.
    const auto interfaces = options.interfaces;
    // As a factory, it gives the update service and the copy state holder an adapter each; they do
    // not share one.
    registry.registerFactory<domain::OrbilumeFirmwareUpdateAdapter>(
        [interfaces](ServiceRegistry &r) {
            // The tester comes from a factory, so nobody else holds it. The resolver takes it by
            // reference, and without the extra owner it would be left pointing at a destroyed
            // tester when this lambda returns.
            auto tester = r.get<SocketConnectionTester>();
            auto resolver = keepingAlive<SourceIpAddressResolver>(
                std::make_shared<SourceIpAddressResolver>(*tester, interfaces), tester);
            // Held by the lambda below, so the connection stays alive as long as the adapter keeps
            // that callback.
            auto connection = r.get<domain::OrbilumeConnectionAdapter>();
            return std::make_shared<RestOrbilumeFirmwareUpdateAdapter>(
                r.get<ISystemRestApi>(), r.get<UpdateFileServer>(), resolver,
                r.get<domain::OrbilumeManagementAdapter>(), r.get<domain::LocalFirmwareStorage>(),
                [connection]() -> std::optional<QString> {
                    // Read on each call and not when the adapter is built, so a connection made or
                    // changed in between is seen.
                    const std::optional<domain::Orbilume> orbilume = connection->currentOrbilume();
                    if (!orbilume) {
                        // No connected gateway gives an empty answer, not an empty string, so the
                        // caller can tell the two apart.
                        return std::nullopt;
                    }
                    return orbilume->address().ip().normalized();
                },
                *r.get<core::Clock>());
        });
    registry.registerFactory<domain::OrbilumeFirmwareUpdateService>([](ServiceRegistry &r) {
        return std::make_shared<domain::OrbilumeFirmwareUpdateService>(
            r.get<domain::LocalFirmwareStorage>(), r.get<domain::OrbilumeConnectionAdapter>(),
            r.get<domain::OrbilumeFirmwareUpdateAdapter>(),
            r.get<domain::OrbilumeManagementAdapter>());
    });
    // Takes the portal API, which only the download function below registers here; a lookup before
    // that point would not find it.
    registry.registerFactory<domain::RemoteFirmwareAdapter>([](ServiceRegistry &r) {
        return std::make_shared<FirmwareDownloadAdapter>(r.get<FirmwarePortalApi>(),
                                                         r.get<DocumentsLocalFirmwareStorage>());
    });
    registry.registerFactory<application::FirmwareUpdateCheckCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::FirmwareUpdateCheckCubit>(
            r.get<domain::OrbilumeFirmwareUpdateService>());
    });
    registry.registerFactory<application::FirmwareCopyCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::FirmwareCopyCubit>(
            r.get<domain::OrbilumeFirmwareUpdateAdapter>());
    });
    registry.registerFactory<application::FirmwareDownloadCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::FirmwareDownloadCubit>(
            r.get<domain::OrbilumeFirmwareDownloadService>());
    });
}

// Call it after registerFirmwareModule, whose storage and remote adapter it looks up immediately.
void registerFirmwareDownloadService(ServiceRegistry &registry,
                                     std::shared_ptr<FirmwarePortalApi> portal)
{
    // Must come first: the remote adapter fetched in the next statement is built over this portal
    // API.
    registry.registerSingleton<FirmwarePortalApi>(std::move(portal));
    registry.registerSingleton<domain::OrbilumeFirmwareDownloadService>(
        std::make_shared<domain::OrbilumeFirmwareDownloadService>(
            registry.get<domain::LocalFirmwareStorage>(),
            registry.get<domain::RemoteFirmwareAdapter>()));
}

} // namespace orbilume::app
