#pragma once

#include "core/async_mutex.h"
#include "core/broadcast_channel.h"
#include "core/lifetime.h"
#include "core/ordered_map.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"
#include "infrastructure/rest_api/dto/group_dto.h"
#include "infrastructure/rest_api/dto/scene_dto.h"
#include "infrastructure/rest_api/dto/sensor_group_dto.h"
#include "infrastructure/rest_api/dto/task_module_dto.h"

#include <QColor>
#include <QHash>

#include <functional>
#include <map>
#include <memory>

namespace orbilume::domain {
class BuildingRepository;
class DeviceInterfaceRepository;
class LogicalDeviceRepository;
class NetworkSettingsAdapter;
class Orbilume;
class PhysicalDeviceRepository;
class ScheduleRepository;
class ThresholdSwitchAdapter;
class ThresholdSwitchRepository;
class UserRepository;
class VirtualLightRepository;
} // namespace orbilume::domain

namespace orbilume::infrastructure {

class AggregatedGroup;
class AggregatedGroupMapping;
class IGroupRestApi;
class INetworkRestApi;
class ISceneRestApi;
class ISensorGroupRestApi;
class ISystemRestApi;
class TaskModuleRestApi;

/// Collects the acceptance protocol's data: network, hardware and users,
/// device counts per DALI line, light groups, sensors, push buttons, scenes
/// and scene groups, schedules, the building with the devices' labels, and
/// twilight switches. It reads through the REST APIs and the session's
/// repositories, one request after another, and publishes its progress after
/// each step. Once cancelled it ends without data when the read under way
/// returns. A second collection started while one runs returns at once.
class RestAcceptanceProtocolDataFetcher final : public domain::AcceptanceProtocolDataFetcher
{
public:
    struct Collaborators
    {
        std::shared_ptr<ISystemRestApi> systemApi;
        /// The group, scene and sensor-group APIs in their caching form.
        std::shared_ptr<IGroupRestApi> groupApi;
        std::shared_ptr<ISceneRestApi> sceneApi;
        std::shared_ptr<TaskModuleRestApi> taskModuleApi;
        std::shared_ptr<INetworkRestApi> networkApi;
        std::shared_ptr<ISensorGroupRestApi> sensorGroupApi;
        std::shared_ptr<domain::DeviceInterfaceRepository> deviceInterfaces;
        std::shared_ptr<domain::NetworkSettingsAdapter> networkSettings;
        std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices;
        std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices;
        std::shared_ptr<domain::ScheduleRepository> schedules;
        std::shared_ptr<AggregatedGroupMapping> aggregatedGroups;
        std::shared_ptr<domain::BuildingRepository> buildings;
        std::shared_ptr<domain::UserRepository> users;
        std::shared_ptr<domain::VirtualLightRepository> virtualLights;
        std::shared_ptr<domain::ThresholdSwitchRepository> thresholdSwitches;
        std::shared_ptr<domain::ThresholdSwitchAdapter> thresholdSwitchAdapter;
        /// The connected gateway, asked at the start of each collection.
        std::function<std::shared_ptr<const domain::Orbilume>()> orbilume;
        /// The palette colour of a group id, for groups without a colour of their own.
        std::function<QColor(const QString &)> groupPaletteColor;
    };

    explicit RestAcceptanceProtocolDataFetcher(Collaborators collaborators);
    ~RestAcceptanceProtocolDataFetcher() override;

    QCoro::Task<> fetchData() override;
    QCoro::Task<> cancel() override;
    core::Stream<int> progress() const override;
    const std::optional<domain::AcceptanceProtocolData> &data() const override { return m_data; }

private:
    struct Progress;
    /// Ends a cancelled collection at its next check; `fetchData` returns
    /// normally on it.
    struct Cancelled
    {
    };

    QCoro::Task<> collect();
    /// Awaits one step of the collection and checks after it that the
    /// fetcher lives and the collection is not cancelled.
    template<typename T>
    QCoro::Task<T> checked(QCoro::Task<T> running);
    void endIfCancelled() const;
    int totalSteps() const;
    void publish();
    void step();

    QCoro::Task<domain::AcceptanceProtocolNetworkData> networkPart(domain::Orbilume orbilume);
    QCoro::Task<domain::AcceptanceProtocolHardwareData> hardwarePart(domain::Orbilume orbilume);
    QCoro::Task<core::OrderedMap<QString, QString>> usersPart(domain::Orbilume orbilume);
    QCoro::Task<domain::AcceptanceProtocolDevicesData> devicesPart();
    QCoro::Task<QList<domain::AcceptanceProtocolLightGroupData>> lightGroupPart();
    QList<domain::AcceptanceProtocolSensorData> sensorPart();
    QCoro::Task<QList<domain::AcceptanceProtocolSwitchData>> pushButtonPart();
    QCoro::Task<QList<domain::AcceptanceProtocolSceneData>> scenePart();
    QCoro::Task<domain::AcceptanceProtocolSceneGroupData> sceneGroupSettings(QString sceneId,
                                                                             QString groupId);
    QList<domain::AcceptanceProtocolSequenceData> schedulePart() const;
    domain::AcceptanceProtocolBuildingStructureData structurePart(bool premium) const;
    QList<domain::AcceptanceProtocolThresholdSwitchData> thresholdSwitchPart() const;

    /// The names of groups, scenes and sensors by id, from this collection's lists.
    void indexNames();
    QString groupName(const QString &id) const;
    std::optional<QString> knownSceneName(const QString &id) const;

    Collaborators m_with;
    std::optional<domain::AcceptanceProtocolData> m_data;
    bool m_cancelled = false;
    core::AsyncMutex m_mutex;
    std::shared_ptr<Progress> m_progress;
    int m_total = 0;
    int m_done = 0;

    // The working lists of one collection, read at its start.
    std::vector<domain::AnyLogicalDevice> m_sensorList;
    dto::SceneList m_sceneList;
    dto::GroupList m_groupList;
    dto::SensorGroupList m_sensorGroupList;
    std::vector<dto::TaskModule> m_taskModules;
    domain::PhysicalDeviceCount m_physicalDeviceCount;
    core::OrderedSet<domain::AnyPhysicalDevice> m_physicalDevices;
    std::vector<dto::SensorGroup> m_sensorGroups;
    core::OrderedMap<QString, dto::GroupInformation> m_groupDetails;
    QHash<QString, QString> m_groupNames;
    QHash<QString, QString> m_sceneNames;
    QHash<QString, QString> m_sensorNames;
    /// The aggregated groups looked up during this collection.
    std::map<QString, std::shared_ptr<AggregatedGroup>> m_aggregated;

    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
