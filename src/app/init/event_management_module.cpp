/*
 * Wires the gateway's live events in two steps: the session gets one socket client and one event
 * manager over it, and the root scope gets a factory for the state holder that works on that
 * manager. Registering builds nothing; each lambda runs on lookup and fetches its collaborators
 * from the registry it is handed. A lookup of the state holder therefore builds the manager, and
 * through it the socket client, if they do not exist yet.
 */
#include "event_management_module.h"

#include "application/event_management/event_management_cubit.h"
#include "application/platform_interfaces/app_lifecycle.h"
#include "application/platform_interfaces/keep_screen_awake.h"
#include "core/clock.h"
#include "core/service_registry.h"
#include "infrastructure/event_management/event_manager.h"
#include "infrastructure/event_management/qv_web_socket.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"
#include "infrastructure/rest_api/rest_api/eventing_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"
#include "infrastructure/rest_api/rest_caller/http_client_provider.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

namespace orbilume::app {

using core::ServiceRegistry;
using namespace infrastructure;

void registerEventManagementModule(ServiceRegistry &registry)
{
    registry.registerLazySingleton<IQvWebSocket>([](ServiceRegistry &r) {
        // Only the dereferenced clock is passed, so no ownership goes with it; the registry's own
        // hold on the clock has to last.
        return std::make_shared<QvWebSocket>(r.get<HttpClientProvider>(), *r.get<core::Clock>());
    });
    // The caching device API (the unnamed registration): events make its
    // answers stale.
    registry.registerLazySingleton<domain::IEventManager>([](ServiceRegistry &r) {
        // The socket client is a lazy singleton, so the manager works on the same one that a
        // direct lookup in the session gives.
        return std::make_shared<EventManager>(r.get<IEventingRestApi>(), r.get<IDeviceRestApi>(),
                                              r.get<IQvWebSocket>(), r.get<IRestCaller>(),
                                              r.get<CommunicationMonitor>());
    });
}

void registerEventManagementRootModule(ServiceRegistry &registry)
{
    // Each lookup gives a new state holder, but those of one session share its single event
    // manager.
    registry.registerFactory<application::EventManagementCubit>([](ServiceRegistry &r) {
        return std::make_shared<application::EventManagementCubit>(
            r.get<domain::IEventManager>(), *r.get<application::IAppLifecycle>(),
            r.get<application::KeepScreenAwake>(), *r.get<core::Clock>());
    });
}

} // namespace orbilume::app
