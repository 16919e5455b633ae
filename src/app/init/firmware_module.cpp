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
    const DocumentsFirmwareFilesHelper files(options.folder);
    registry.registerFactory<AssetFirmwareFilesHelper>([](ServiceRegistry &r) {
        return std::make_shared<AssetFirmwareFilesHelper>(*r.get<AssetBundle>());
    });
    registry.registerLazySingleton<DocumentsLocalFirmwareStorage>([files](ServiceRegistry &r) {
        return std::make_shared<DocumentsLocalFirmwareStorage>(files,
                                                               *r.get<AssetFirmwareFilesHelper>());
    });
    registry.registerLazySingleton<domain::LocalFirmwareStorage>(
        [](ServiceRegistry &r) { return r.get<DocumentsLocalFirmwareStorage>(); });
    // A fresh adapter, with its own file server, for every update.
    const UpdateFileServerSettings server = options.server;
    const auto interfaces = options.interfaces;
    registry.registerFactory<domain::OrbilumeFirmwareUpdateAdapter>([files, server, interfaces](
                                                                        ServiceRegistry &r) {
        auto tester = r.get<SocketConnectionTester>();
        auto resolver = keepingAlive<SourceIpAddressResolver>(
            std::make_shared<SourceIpAddressResolver>(*tester, interfaces), tester);
        auto connection = r.get<domain::OrbilumeConnectionAdapter>();
        return std::make_shared<RestOrbilumeFirmwareUpdateAdapter>(
            r.get<ISystemRestApi>(), std::make_shared<UpdateFileServer>(files, server), resolver,
            r.get<domain::OrbilumeManagementAdapter>(), r.get<domain::LocalFirmwareStorage>(),
            [connection]() -> std::optional<QString> {
                const std::optional<domain::Orbilume> orbilume = connection->currentOrbilume();
                if (!orbilume) {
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
    registry.registerSingleton<FirmwarePortalApi>(options.portal);
    registry.registerFactory<domain::RemoteFirmwareAdapter>([](ServiceRegistry &r) {
        return std::make_shared<FirmwareDownloadAdapter>(r.get<FirmwarePortalApi>(),
                                                         r.get<DocumentsLocalFirmwareStorage>());
    });
    registry.registerSingleton<domain::OrbilumeFirmwareDownloadService>(
        std::make_shared<domain::OrbilumeFirmwareDownloadService>(
            registry.get<domain::LocalFirmwareStorage>(),
            registry.get<domain::RemoteFirmwareAdapter>()));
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

} // namespace orbilume::app
