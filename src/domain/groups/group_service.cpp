/*
 * Carries out device moves by computing changed groups with `Group::addDevices` and
 * `Group::removeDevices` and storing them through the group repository. The device repository
 * supplies the current devices, which those methods need to recompute the features. Parameters are
 * taken by value because a coroutine's frame must own them across each suspension.
 */
#include "group_service.h"

#include "group_repository.h"

#include "domain/devices/logical_device_repository.h"

namespace orbilume::domain {

GroupService::GroupService(std::shared_ptr<GroupRepository> groupRepository,
                           std::shared_ptr<LogicalDeviceRepository> logicalDeviceRepository)
    : m_groupRepository(std::move(groupRepository))
    , m_logicalDeviceRepository(std::move(logicalDeviceRepository))
{}

std::vector<AnyLogicalDevice> GroupService::currentDevicesOf(const Group &group) const
{
    return m_logicalDeviceRepository->getDevices(group.deviceIds()).toVector();
}

QCoro::Task<core::OrderedSet<Group>>
GroupService::moveDevicesToGroup(Group group, std::vector<AnyLogicalDevice> devices)
{
    auto alive = m_lifetime.token();
    std::vector<AnyLogicalDevice> lights;
    // Collected in full before the first write, since writes can change the index being read. Two
    // lights from the same group make it a single source with one write.
    core::OrderedSet<Group> sources;
    for (const AnyLogicalDevice &device : devices) {
        if (device.is<Light>()) {
            lights.push_back(device);
            sources.insertAll(m_groupRepository->getByDeviceId(device.id()));
        }
    }
    core::OrderedSet<Group> written;
    for (const Group &source : sources) {
        auto writing =
            m_groupRepository->update(source.removeDevices(currentDevicesOf(source), lights));
        // A failed write throws here, so the remaining sources and the target are not written.
        Group stored = co_await writing;
        // Checked after the suspension because the next steps use the repositories held by this
        // service again.
        alive.ensure();
        written.insert(stored);
    }
    // The target comes last, after the lights have left their sources, and receives all `devices`,
    // sensors and switches included.
    auto writing = m_groupRepository->update(group.addDevices(currentDevicesOf(group), devices));
    Group stored = co_await writing;
    written.insert(stored);
    co_return written;
}

// Looks up no source groups, so a light that is already in another group would end up in both.
QCoro::Task<Group> GroupService::moveUnassignedDevicesToGroup(Group group,
                                                              std::vector<AnyLogicalDevice> devices)
{
    auto writing = m_groupRepository->update(group.addDevices(currentDevicesOf(group), devices));
    Group stored = co_await writing;
    co_return stored;
}

QCoro::Task<Group> GroupService::removeDevicesFromGroup(Group group,
                                                        std::vector<AnyLogicalDevice> devices)
{
    auto writing = m_groupRepository->update(group.removeDevices(currentDevicesOf(group), devices));
    Group stored = co_await writing;
    co_return stored;
}

} // namespace orbilume::domain
