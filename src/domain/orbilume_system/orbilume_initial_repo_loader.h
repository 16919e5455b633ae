#pragma once

#include "core/lifetime.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {

class GroupRepository;
class LocationService;
class LogicalDeviceRepository;
class PhysicalDeviceRepository;
class ThresholdSwitchRepository;

/// Preloads the session's repositories from the filled REST caches, in a
/// fixed order. Each repository keeps and publishes what it loaded.
class OrbilumeInitialRepoLoader
{
public:
    OrbilumeInitialRepoLoader(std::shared_ptr<LogicalDeviceRepository> logicalDeviceRepository,
                              std::shared_ptr<GroupRepository> groupRepository,
                              std::shared_ptr<LocationService> locationService,
                              std::shared_ptr<PhysicalDeviceRepository> physicalDeviceRepository,
                              std::shared_ptr<ThresholdSwitchRepository> thresholdSwitchRepository);

    /// The site location, the logical devices, the groups, the physical
    /// devices and the threshold switches, each awaited before the next.
    /// The first failure ends the load and reaches the caller.
    QCoro::Task<> load();

private:
    std::shared_ptr<LogicalDeviceRepository> m_logicalDeviceRepository;
    std::shared_ptr<GroupRepository> m_groupRepository;
    std::shared_ptr<LocationService> m_locationService;
    std::shared_ptr<PhysicalDeviceRepository> m_physicalDeviceRepository;
    std::shared_ptr<ThresholdSwitchRepository> m_thresholdSwitchRepository;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
