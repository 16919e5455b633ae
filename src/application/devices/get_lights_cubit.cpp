/*
 * Reads lights from the repositories and publishes a loading state, then either the lights split
 * by type or a failure. With a group id it resolves the devices of that group; without one it
 * takes the members of every group out of the list of lights. The work suspends in between, so the
 * lifetime token is checked before the holder is used again.
 */
#include "get_lights_cubit.h"

#include "core/event_listeners.h"
#include "core/event_loop.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::Light;
using domain::LightType;

namespace {

GetLightsLoaded splitByType(const core::OrderedSet<AnyLogicalDevice> &devices)
{
    GetLightsLoaded loaded;
    for (const AnyLogicalDevice &device : devices) {
        const Light *light = device.as<Light>();
        // A group may hold devices that are not lights; they are left out here.
        if (light == nullptr) {
            continue;
        }
        switch (light->type()) {
        case LightType::tunableWhiteLight: loaded.tunableWhiteLights.insert(*light); break;
        case LightType::dimmableLight: loaded.dimmableLights.insert(*light); break;
        case LightType::onOffLight: loaded.onOffLights.insert(*light); break;
        case LightType::emergencyLight: loaded.emergencyLights.insert(*light); break;
        case LightType::unknownLight: break;
        }
    }
    return loaded;
}

} // namespace

GetLightsCubit::GetLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                               std::shared_ptr<domain::LogicalDeviceRepository> devices)
    : StateHolder(GetLightsInitial{})
    , m_groups(std::move(groups))
    , m_devices(std::move(devices))
{}

QCoro::Task<> GetLightsCubit::loadLights(std::optional<QString> groupId)
{
    auto alive = lifetime().token();
    emit(GetLightsLoading{});
    // The holder may be released during this suspension, so its token is checked before any member
    // is read.
    co_await core::skipFrame();
    if (!alive) {
        co_return;
    }
    try {
        core::OrderedSet<AnyLogicalDevice> lights;
        if (groupId) {
            if (const auto group = m_groups->getById(*groupId)) {
                lights = m_devices->getDevices(group->deviceIds());
            }
        } else {
            // Local copies keep both repositories alive through the two reads even if the holder
            // goes meanwhile; its lifetime is checked only after the second read.
            auto devices = m_devices;
            auto groups = m_groups;
            auto readingLights = devices->findByType<Light>();
            const core::OrderedSet<AnyLogicalDevice> all = co_await readingLights;
            auto readingGroups = groups->findAll();
            const core::OrderedSet<domain::Group> allGroups = co_await readingGroups;
            alive.ensure();
            core::OrderedSet<QString> grouped;
            for (const domain::Group &group : allGroups) {
                grouped.insertAll(group.deviceIds());
            }
            // Lights 1, 2 and 3 with the groups {1} and {1, 3} leave just light 2.
            for (const AnyLogicalDevice &light : all) {
                if (!grouped.contains(light.id())) {
                    lights.insert(light);
                }
            }
        }
        emit(splitByType(lights));
    } catch (const domain::DomainErrorException &error) {
        // The error may arrive after a suspension, so the holder must be known to exist before it
        // publishes.
        alive.ensure();
        emit(GetLightsFailure{error.error});
    }
}

void GetLightsCubit::listenToGroupUpdates(
    const core::EventBus &bus, std::function<void(const UpdateState<domain::Group> &)> onUpdate)
{
    core::listenToEvent<UpdateState<domain::Group>>(listeners(), bus, std::move(onUpdate));
}

} // namespace orbilume::application
