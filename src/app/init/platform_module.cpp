/*
 * Binds the application's platform ports to their desktop implementations: permissions, files,
 * links, screen, network and Wi-Fi. Everything is registered as a recipe and built on lookup, so a
 * recipe may use a type that is registered further down. Many of the classes take their
 * collaborators by reference; there keepingAlive ties the collaborators to the returned pointer.
 * The Wi-Fi repository rests on the connectivity service, which rests on the NetworkManager
 * client, and that client also serves as the source of network information. Three of the ports can
 * be replaced by objects the caller passes in.
 */
#include "platform_module.h"

#include "keep_alive.h"

#include "application/utils/save_to_file.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "core/shared_preferences_store.h"
#include "infrastructure/backup/file_system_util.h"
#include "infrastructure/files/file_handler.h"
#include "infrastructure/platform/app_links_helper.h"
#include "infrastructure/platform/desktop_position_source.h"
#include "infrastructure/platform/file_share.h"
#include "infrastructure/platform/geo_position_reader.h"
#include "infrastructure/platform/gui_app_lifecycle.h"
#include "infrastructure/platform/native_deep_link_listener.h"
#include "infrastructure/platform/native_file_picker.h"
#include "infrastructure/platform/native_permission_adapter.h"
#include "infrastructure/platform/native_platform_info.h"
#include "infrastructure/platform/permission_invoker.h"
#include "infrastructure/platform/permission_platform.h"
#include "infrastructure/platform/screen_saver_inhibitor.h"
#include "infrastructure/platform/shared_prefs.h"
#include "infrastructure/platform/wifi_connection/fallback_connectivity.h"
#include "infrastructure/platform/wifi_connection/network_information_reachability.h"
#include "infrastructure/platform/wifi_connection/network_interface_connectivity.h"
#include "infrastructure/platform/wifi_connection/network_manager_connectivity.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "infrastructure/platform/wifi_connection/wifi_connection_repository.h"

#include <stdexcept>

namespace orbilume::app {

using core::ServiceRegistry;
namespace infra = infrastructure;

namespace {

// The platform's connectivity: NetworkManager's, and where NetworkManager
// does not answer, what QNetworkInformation and the network interfaces tell.
std::shared_ptr<infra::ConnectivityService> platformConnectivity(ServiceRegistry &registry)
{
    // NetworkManager also gives the Wi-Fi information.
    auto networkManager = std::dynamic_pointer_cast<infra::ConnectivityService>(
        registry.get<infra::NetworkInfoService>());
    // The object is registered only as the network information service, so this cast is what
    // reaches its connectivity side. It gives null if another class is registered under that name.
    if (!networkManager) {
        throw std::logic_error("The network information is not NetworkManager's.");
    }
    // The second source is made here and has no registration; the platform's interface list and
    // QNetworkInformation's answer are passed in as functions.
    auto interfaces = std::make_shared<infra::NetworkInterfaceConnectivity>(
        *registry.get<core::Clock>(), &infra::NetworkInterfaceConnectivity::platformInterfaces,
        &infra::networkInformationConnectivity);
    // The fallback object refers to both sources by reference. The local pointers end with this
    // function, so the result has to own them; for the interface source it is the only owner.
    return keepingAlive<infra::ConnectivityService>(
        std::make_shared<infra::FallbackConnectivity>(*networkManager, *interfaces), networkManager,
        interfaces);
}

std::shared_ptr<application::IWifiConnectionRepository>
platformWifiRepository(ServiceRegistry &registry)
{
    // Connectivity and network information lead to the same NetworkManager client, since both are
    // lazy singletons and the first is built over the second.
    auto connectivity = registry.get<infra::ConnectivityService>();
    auto networkInfo = registry.get<infra::NetworkInfoService>();
    // The first two collaborators go in by reference and need an owner; the permission invoker is
    // passed as a shared pointer and needs none.
    return keepingAlive<application::IWifiConnectionRepository>(
        std::make_shared<infra::WifiConnectionRepository>(
            *connectivity, *networkInfo, registry.get<infra::LocationPermissionInvoker>()),
        connectivity, networkInfo);
}

} // namespace

// Each of the three pointers may be null, which selects the platform's own implementation. The
// choice is made on lookup, and the lambdas hold the passed objects until the registrations are
// gone.
void registerPlatformModule(ServiceRegistry &registry,
                            std::shared_ptr<application::IWifiConnectionRepository> wifiRepository,
                            std::shared_ptr<application::KeepScreenAwake> keepScreenAwake,
                            std::shared_ptr<application::FilePicker> filePicker)
{
    registry.registerLazySingleton<application::PlatformInfo>(
        [](ServiceRegistry &) { return std::make_shared<infra::NativePlatformInfo>(); });
    registry.registerLazySingleton<application::Preferences>([](ServiceRegistry &r) {
        return std::make_shared<infra::SharedPrefs>(r.get<core::SharedPreferencesStore>());
    });
    registry.registerLazySingleton<infra::PermissionPlatform>(
        [](ServiceRegistry &) { return std::make_shared<infra::DesktopPermissionPlatform>(); });
    registry.registerLazySingleton<application::PermissionRationaleAdapter>(
        [](ServiceRegistry &) { return std::make_shared<infra::NativePermissionAdapter>(); });
    // A new invoker on each lookup, over the one shared rationale adapter, which it refers to by
    // reference.
    registry.registerFactory<infra::DummyStoragePermissionInvoker>([](ServiceRegistry &r) {
        auto rationales = r.get<application::PermissionRationaleAdapter>();
        return keepingAlive<infra::DummyStoragePermissionInvoker>(
            std::make_shared<infra::DummyStoragePermissionInvoker>(*rationales), rationales);
    });
    registry.registerFactory<application::FilePicker>(
        [filePicker](ServiceRegistry &r) -> std::shared_ptr<application::FilePicker> {
            // A picker that was passed in is returned as the same object on every lookup, although
            // this is a factory; only the native picker is made anew. The lambda spells out its
            // return type because the two returns have different types.
            if (filePicker) {
                return filePicker;
            }
            return std::make_shared<infra::NativeFilePicker>(
                r.get<infra::DummyStoragePermissionInvoker>());
        });
    registry.registerFactory<infra::FileHandler>(
        [](ServiceRegistry &) { return std::make_shared<infra::FileHandler>(); });
    registry.registerFactory<infra::FileSystemUtil>(
        [](ServiceRegistry &) { return std::make_shared<infra::FileSystemUtil>(); });
    // The picker may come fresh from its factory with no other owner, so it has to be tied to the
    // object that refers to it.
    registry.registerFactory<application::SaveToFile>([](ServiceRegistry &r) {
        auto picker = r.get<application::FilePicker>();
        return keepingAlive<application::SaveToFile>(
            std::make_shared<application::SaveToFile>(*picker), picker);
    });
    registry.registerFactory<infra::SocketConnectionTester>([](ServiceRegistry &r) {
        return std::make_shared<infra::SocketConnectionTester>(*r.get<core::Clock>());
    });
    // Uses the resolver's default interface list; the firmware module builds its own resolver when
    // it needs a given list.
    registry.registerFactory<infra::SourceIpAddressResolver>([](ServiceRegistry &r) {
        auto tester = r.get<infra::SocketConnectionTester>();
        return keepingAlive<infra::SourceIpAddressResolver>(
            std::make_shared<infra::SourceIpAddressResolver>(*tester), tester);
    });
    registry.registerFactory<infra::LocationPermissionInvoker>([](ServiceRegistry &r) {
        auto platform = r.get<infra::PermissionPlatform>();
        auto rationales = r.get<application::PermissionRationaleAdapter>();
        // Both collaborators are passed by reference, so both are kept as owners; leaving one out
        // would tie its life to the registry alone.
        return keepingAlive<infra::LocationPermissionInvoker>(
            std::make_shared<infra::LocationPermissionInvoker>(*rationales, *platform), platform,
            rationales);
    });
    // The position reader is handed over as a unique pointer, so each position source has its own
    // reader.
    registry.registerFactory<application::PositionSource>([](ServiceRegistry &r) {
        return std::make_shared<infra::DesktopPositionSource>(
            r.get<infra::LocationPermissionInvoker>(),
            std::make_unique<infra::GeoPositionReader>(*r.get<core::Clock>()));
    });
    registry.registerFactory<application::Share>(
        [](ServiceRegistry &) { return std::make_shared<infra::FileShare>(); });
    registry.registerLazySingleton<infra::AppLinksHelper>([](ServiceRegistry &r) {
        return std::make_shared<infra::AppLinksHelper>(*r.get<core::Clock>());
    });
    registry.registerLazySingleton<application::DeepLinkListener>([](ServiceRegistry &r) {
        auto links = r.get<infra::AppLinksHelper>();
        // The listener gets only the stream, not the helper it comes from, so the helper is kept
        // alive beside it.
        return keepingAlive<application::DeepLinkListener>(
            std::make_shared<infra::NativeDeepLinkListener>(links->uriLinkStream()), links);
    });
    registry.registerLazySingleton<application::IAppLifecycle>(
        [](ServiceRegistry &) { return std::make_shared<infra::GuiAppLifecycle>(); });
    // A singleton, unlike the file picker: all users share one object, whether it was passed in or
    // is the screen saver inhibitor.
    registry.registerLazySingleton<application::KeepScreenAwake>(
        [keepScreenAwake](ServiceRegistry &r) -> std::shared_ptr<application::KeepScreenAwake> {
            if (keepScreenAwake) {
                return keepScreenAwake;
            }
            return std::make_shared<infra::ScreenSaverInhibitor>(*r.get<core::Clock>());
        });
    // Registered under the information port only; platformConnectivity casts the same object to
    // its connectivity side, so there is one NetworkManager client and not two.
    registry.registerLazySingleton<infra::NetworkInfoService>([](ServiceRegistry &r) {
        return std::make_shared<infra::NetworkManagerConnectivity>(*r.get<core::Clock>());
    });
    registry.registerLazySingleton<infra::ConnectivityService>(
        [](ServiceRegistry &r) { return platformConnectivity(r); });
    registry.registerLazySingleton<application::IWifiConnectionRepository>(
        [wifiRepository](ServiceRegistry &r) {
            // With a repository passed in, platformWifiRepository is not called, so this lookup
            // does not touch NetworkManager or the permission invoker.
            return wifiRepository ? wifiRepository : platformWifiRepository(r);
        });
}

} // namespace orbilume::app
