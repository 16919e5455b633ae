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

/// The cloud portal's client, its REST API and the sign-in life cycle of the
/// root scope, and the sign-in state holder; the monitoring cloud's adapter
/// (over a client of its own) and its state holder. Answers the portal's firmware
/// API for the firmware module.
std::shared_ptr<infrastructure::FirmwarePortalApi>
registerCloudModule(core::ServiceRegistry &registry, CloudModuleOptions options);

} // namespace orbilume::app
