#pragma once

#include "domain/monitoring_cloud/monitoring_state.h"
#include "dto/connectivity_response.h"

#include <QString>

namespace orbilume::infrastructure {

/// Tells the monitoring state from the gateway's cloud settings: registered
/// with the cloud at `cloudHost` (active or not), not registered, or
/// neither (`error`).
class MonitoringStateFactory
{
public:
    explicit MonitoringStateFactory(QString cloudHost)
        : m_cloudHost(std::move(cloudHost))
    {}

    domain::MonitoringState
    fromConnectivityResponse(const dto::cloud::ConnectivityResponse &response) const;

private:
    QString m_cloudHost;
};

} // namespace orbilume::infrastructure
