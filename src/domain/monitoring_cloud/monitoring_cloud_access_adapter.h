#pragma once

#include "monitoring_state.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::domain {

/// The connected gateway's link to the monitoring cloud: reading its state,
/// registering or re-activating it, switching it off. Every path ends in a
/// state; nothing fails towards the caller.
class MonitoringCloudAccessAdapter
{
public:
    virtual ~MonitoringCloudAccessAdapter() = default;

    /// With `doConnectionCheck` the gateway first tests its cloud connection.
    virtual QCoro::Task<MonitoringState>
    getCurrentMonitoringState(bool doConnectionCheck = false) = 0;
    /// Registers the gateway for the portal's signed-in user, or switches
    /// pushing back on when it is registered already.
    virtual QCoro::Task<MonitoringState> activateMonitoring(QString hostname,
                                                            QString serialNumber) = 0;
    /// A failed deactivation reports the monitoring as still active.
    virtual QCoro::Task<MonitoringState> deactivateMonitoring() = 0;
};

} // namespace orbilume::domain
