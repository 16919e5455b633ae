#pragma once

#include "group_pushbuttons.h"

#include "core/lifetime.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "infrastructure/mappings/aggregated_group_mapping.h"
#include "infrastructure/mappings/task_module_mapping.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"
#include "infrastructure/scenes/rest_light_scene_repository.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace orbilume::infrastructure {

/// The gateway's light groups, each joined from its group resource, the
/// task modules and sensor groups of its aggregated group and its devices.
/// Reads go through the caching APIs; the state is the set of groups of the
/// last refreshes (a full refresh replaces it, one by ids merges into it).
/// Writes send only what differs from the gateway's group, one request
/// after another; a failure leaves the earlier writes in place and the
/// state as it was.
class RestGroupRepository final : public domain::GroupRepository
{
public:
    struct Collaborators
    {
        std::shared_ptr<CachedGroupRestApi> groups;
        std::shared_ptr<TaskModuleRestApi> taskModules;
        std::shared_ptr<AggregatedGroupMapping> aggregatedGroups;
        std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices;
        std::shared_ptr<domain::PhysicalDeviceRepository> physicalDevices;
        std::shared_ptr<GroupPushbuttons> pushbuttons;
        std::shared_ptr<TaskModuleMapping> taskModuleMapping;
        std::shared_ptr<RestLightSceneRepository> scenes;
    };

    /// Logical device id -> the positions of the physical devices that
    /// provide it, in the physical devices' order.
    using Providers = std::unordered_map<QString, std::vector<std::size_t>>;
    /// The logical devices of the repository's state when a read began,
    /// with those the read fetched itself, and where each id stands.
    struct KnownDevices
    {
        std::vector<domain::AnyLogicalDevice> devices;
        std::unordered_map<QString, std::size_t> positions;

        void add(const domain::AnyLogicalDevice &device);
    };

    explicit RestGroupRepository(Collaborators collaborators);

    QCoro::Task<core::OrderedSet<domain::Group>> findAll() override;
    /// Re-reads those groups; ids the gateway does not list are left out.
    QCoro::Task<core::OrderedSet<domain::Group>> findByIds(core::OrderedSet<QString> ids) override;
    QCoro::Task<core::OrderedSet<domain::Group>> findByDeviceId(QString id) override;
    /// Answers the group at once; the state learns of it in the background.
    QCoro::Task<domain::Group> create(domain::Group group) override;
    QCoro::Task<> delete_(QString id) override;
    QCoro::Task<> reloadGroups(core::OrderedSet<QString> ids) override;
    QCoro::Task<> updateGroupsLightParameters(std::vector<domain::Group> groups) override;
    QCoro::Task<> deactivateGroupsAutomaticControls(std::vector<domain::Group> groups) override;
    QCoro::Task<QStringList> fetchGroupNames() override;
    /// Of the task module with this id: its measured value and calculated
    /// target when it is an automatic light control, else (0, 0).
    QCoro::Task<domain::GroupCurrentValues> getCurrentValues(QString moduleId) override;

    /// Compares with the group as the gateway holds it now, not the state.
    QCoro::Task<domain::Group> update(domain::Group group) override;
    /// Name, colour, devices, light values, automatic controls, in that
    /// order; then the group is read again. Answers `wanted` itself.
    QCoro::Task<domain::Group> applyChangedAttributes(domain::Group current,
                                                      domain::Group wanted) override;

private:
    using GroupPtr = std::shared_ptr<AggregatedGroup>;

    /// Reads and assembles the groups of the ids, all for none.
    QCoro::Task<core::OrderedSet<domain::Group>> refresh(core::OrderedSet<QString> ids);
    QCoro::Task<> refreshCreated(QString id);
    QCoro::Task<core::OrderedSet<domain::Group>> assemble(QList<dto::Group> entries);
    QCoro::Task<domain::Group> assembleOne(dto::Group entry, GroupPtr group,
                                           std::shared_ptr<const Providers> providers,
                                           std::shared_ptr<KnownDevices> known);
    QCoro::Task<core::OrderedSet<QString>> sensorIdsOf(GroupPtr group);
    QCoro::Task<core::OrderedSet<QString>> switchIdsOf(GroupPtr group);
    QCoro::Task<domain::FeatureSet> supportedFeatures(core::OrderedSet<QString> deviceIds,
                                                      std::shared_ptr<KnownDevices> known);
    QCoro::Task<domain::LightParameter> readLightParameter(QString groupId,
                                                           domain::FeatureSet features);
    QCoro::Task<> writeDevices(domain::Group current, domain::Group wanted);
    QCoro::Task<> addDevices(QString groupId, std::vector<domain::AnyLogicalDevice> devices);
    QCoro::Task<> removeDevices(QString groupId, std::vector<domain::AnyLogicalDevice> devices);
    QCoro::Task<> writeLightParameter(QString groupId, domain::LightParameter current,
                                      domain::LightParameter wanted);
    /// Every automatic module of the group set inactive, one request each.
    QCoro::Task<> deactivateAutomaticControls(GroupPtr group);

    Collaborators m_with;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
