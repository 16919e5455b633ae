/*
 * Loads the session's repositories one at a time, so a later one starts only when the earlier ones
 * have finished. The results are not returned or kept here; each call is awaited only for
 * completion and errors. An exception skips the remaining steps, and whatever was loaded before it
 * is not undone.
 */
#include "orbilume_initial_repo_loader.h"

#include "domain/devices/logical_device_repository.h"
#include "domain/devices/physical_device_repository.h"
#include "domain/groups/group_repository.h"
#include "domain/site_location/location_service.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

namespace orbilume::domain {

OrbilumeInitialRepoLoader::OrbilumeInitialRepoLoader(
    std::shared_ptr<LogicalDeviceRepository> logicalDeviceRepository,
    std::shared_ptr<GroupRepository> groupRepository,
    std::shared_ptr<LocationService> locationService,
    std::shared_ptr<PhysicalDeviceRepository> physicalDeviceRepository,
    std::shared_ptr<ThresholdSwitchRepository> thresholdSwitchRepository)
    : m_logicalDeviceRepository(std::move(logicalDeviceRepository))
    , m_groupRepository(std::move(groupRepository))
    , m_locationService(std::move(locationService))
    , m_physicalDeviceRepository(std::move(physicalDeviceRepository))
    , m_thresholdSwitchRepository(std::move(thresholdSwitchRepository))
{}

QCoro::Task<> OrbilumeInitialRepoLoader::load()
{
    auto alive = m_lifetime.token();
    auto location = m_locationService->reload();
    co_await location;
    // Each following step reads another member, so the check is repeated after each wait; a loader
    // released midway stops here instead of touching freed memory. The last await needs none.
    alive.ensure();
    auto logicalDevices = m_logicalDeviceRepository->findAll();
    co_await logicalDevices;
    alive.ensure();
    auto groups = m_groupRepository->findAll();
    co_await groups;
    alive.ensure();
    auto physicalDevices = m_physicalDeviceRepository->findAll();
    co_await physicalDevices;
    alive.ensure();
    auto thresholdSwitches = m_thresholdSwitchRepository->reload();
    co_await thresholdSwitches;
}

} // namespace orbilume::domain
