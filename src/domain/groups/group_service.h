#pragma once

#include "group.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {

class GroupRepository;
class LogicalDeviceRepository;

/// Moves devices between groups and writes every group it changes.
/// Operations stop at the first failing write and pass its error on;
/// groups already written stay written.
class GroupService
{
public:
    GroupService(std::shared_ptr<GroupRepository> groupRepository,
                 std::shared_ptr<LogicalDeviceRepository> logicalDeviceRepository);

    /// Takes every light among `devices` out of the groups it is in (writing
    /// each), then adds `devices` to `group` and writes it. Sensors and
    /// pushbuttons may stay in several groups. Answers all written groups.
    QCoro::Task<core::OrderedSet<Group>> moveDevicesToGroup(Group group,
                                                            std::vector<AnyLogicalDevice> devices);
    /// Adds the devices without touching other groups; answers the written group.
    QCoro::Task<Group> moveUnassignedDevicesToGroup(Group group,
                                                    std::vector<AnyLogicalDevice> devices);
    QCoro::Task<Group> removeDevicesFromGroup(Group group, std::vector<AnyLogicalDevice> devices);

private:
    std::vector<AnyLogicalDevice> currentDevicesOf(const Group &group) const;

    std::shared_ptr<GroupRepository> m_groupRepository;
    std::shared_ptr<LogicalDeviceRepository> m_logicalDeviceRepository;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
