#include "gateway_routes.h"

#include "backup_routes.h"
#include "cloud_routes.h"
#include "collection_routes.h"
#include "dali_routes.h"
#include "device_routes.h"
#include "device_type_routes.h"
#include "file_storage_routes.h"
#include "light_sensor_group_routes.h"
#include "location_routes.h"
#include "network_routes.h"
#include "sensor_routes.h"
#include "structure_routes.h"
#include "subscription_routes.h"
#include "system_routes.h"
#include "task_module_routes.h"
#include "user_routes.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

/// A family that answers from the resource tree alone.
std::unique_ptr<RouteModule> treeFamily(QStringList prefixes)
{
    return std::make_unique<RouteModule>(std::move(prefixes));
}

} // namespace

Router makeGatewayRouter()
{
    // One line per API family. A family with answers of its own gets a
    // RouteModule subclass in a file of this folder, added here in place of
    // its tree family.
    Router router;
    // System information, session, host name, location, clock, reset, OTA.
    router.add(treeFamily({u"rest/system"_s}));
    // Reboot and factory reset.
    router.add(std::make_unique<SystemRoutes>());
    // The monitoring-cloud settings.
    router.add(std::make_unique<CloudRoutes>());
    // The site location, kept also where the site has none yet.
    router.add(std::make_unique<LocationRoutes>());
    router.add(std::make_unique<UserRoutes>());
    // Zero configuration, hotspot, Wi-Fi client, Ethernet, interfaces; the
    // Wi-Fi client joins and leaves networks.
    router.add(std::make_unique<NetworkRoutes>());
    // Devices: lights, sensors, switches; sensors also keep what is posted
    // to them (tags). The sensor family comes first, so that it wins on its
    // prefix, and hands everything else to the device family.
    router.add(std::make_unique<SensorRoutes>());
    router.add(std::make_unique<DeviceRoutes>());
    // Schedules and threshold switches in the task modules (before the
    // collections, so that it wins over the task-module collection).
    router.add(std::make_unique<TaskModuleRoutes>());
    // Light-sensor groups answer their member's measured value.
    router.add(std::make_unique<LightSensorGroupRoutes>());
    // Light groups, sensor groups, scenes, scene callers and task modules.
    for (auto &collection : makeCollectionRoutes()) {
        router.add(std::move(collection));
    }
    // Structures, device types and the structure migration.
    router.add(std::make_unique<StructureRoutes>());
    router.add(std::make_unique<DeviceTypeRoutes>());
    router.add(treeFamily({u"rest/system/dbmigration"_s}));
    // Event subscriptions.
    router.add(std::make_unique<SubscriptionRoutes>());
    // Files: the file storage and backups.
    router.add(std::make_unique<FileStorageRoutes>());
    router.add(std::make_unique<BackupRoutes>());
    // DALI interfaces, bus scans, Ethernet DALI gateways.
    router.add(std::make_unique<DaliRoutes>());
    return router;
}

} // namespace orbilume::tools
