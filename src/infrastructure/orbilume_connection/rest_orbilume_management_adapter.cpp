/*
 * Passes the gateway's restart and factory reset on to the system API and returns the API's own
 * task, so completion or failure reaches the caller directly.
 */
#include "rest_orbilume_management_adapter.h"

#include "infrastructure/rest_api/rest_api/system_rest_api.h"
#include "infrastructure/rest_api/rest_caller/communication_monitor.h"

namespace orbilume::infrastructure {

RestOrbilumeManagementAdapter::RestOrbilumeManagementAdapter(
    std::shared_ptr<ISystemRestApi> systemApi, std::shared_ptr<CommunicationMonitor> monitor)
    : m_systemApi(std::move(systemApi))
    , m_monitor(std::move(monitor))
{}

QCoro::Task<> RestOrbilumeManagementAdapter::reboot()
{
    // reboot() is no coroutine, so this runs during the call itself.
    m_monitor->registerExpectedRestart();
    return m_systemApi->rebootOrbilume();
}

QCoro::Task<> RestOrbilumeManagementAdapter::resetOrbilumeToFactorySettings()
{
    return m_systemApi->resetOrbilumeToFactorySettings();
}

} // namespace orbilume::infrastructure
