#pragma once

#include <QString>

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::domain {
class MonitoringCloudAccessAdapter;
class QvOneConnectionAdapter;
} // namespace orbilume::domain

namespace orbilume::infrastructure {
class FirmwarePortalApi;
}

namespace orbilume::app {

/// Where the cloud portal's client finds its deployment settings.
struct CloudModuleOptions
{
    /// The cloud settings file (hosts, client, trusted certificates); empty
    /// for "cloud-settings.json" in the program's configuration folder.
    QString settingsPath;
    /// The portal sign-in; null for the one over the portal client.
    std::shared_ptr<domain::QvOneConnectionAdapter> connection;
    /// The monitoring cloud; null for the one over its own client.
    std::shared_ptr<domain::MonitoringCloudAccessAdapter> monitoring = {};
};

/// The cloud portal's settings and client, the sign-in life cycle of the
/// root scope and the sign-in state holder; the monitoring cloud's token
/// handler and state holder.
void registerCloudModule(core::ServiceRegistry &registry, CloudModuleOptions options);

/// Makes the portal's REST API, an eager singleton, and answers it as the
/// portal's firmware API for the firmware module.
std::shared_ptr<infrastructure::FirmwarePortalApi>
registerQuentaOneApi(core::ServiceRegistry &registry);

/// Makes the monitoring cloud's adapter, an eager singleton over a client of
/// its own (so that its token stays apart from the portal's), unless
/// `monitoring` is given.
void registerMonitoringCloudAccess(
    core::ServiceRegistry &registry,
    std::shared_ptr<domain::MonitoringCloudAccessAdapter> monitoring);

} // namespace orbilume::app
