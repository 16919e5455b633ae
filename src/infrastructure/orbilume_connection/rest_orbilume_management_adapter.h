#pragma once

#include "domain/orbilume_system/firmware_ports.h"

#include <memory>

namespace orbilume::infrastructure {

class CommunicationMonitor;
class ISystemRestApi;

/// Restarts the gateway and resets it to its factory settings through its
/// system API. The restart is announced to the communication monitor before
/// the request leaves, so that the falling change counter afterwards is not
/// taken for an unexpected restart; the announcement stays when the request
/// fails.
class RestOrbilumeManagementAdapter final : public domain::OrbilumeManagementAdapter
{
public:
    RestOrbilumeManagementAdapter(std::shared_ptr<ISystemRestApi> systemApi,
                                  std::shared_ptr<CommunicationMonitor> monitor);

    QCoro::Task<> reboot() override;
    QCoro::Task<> resetOrbilumeToFactorySettings() override;

private:
    std::shared_ptr<ISystemRestApi> m_systemApi;
    std::shared_ptr<CommunicationMonitor> m_monitor;
};

} // namespace orbilume::infrastructure
