/*
 * Loads the lights of one group or, without a group id, those that belong to no group, and sorts
 * them by type into the sets of one state. A run emits `loading` first and then `loaded`, or
 * `failure` on a domain error. If the holder is gone after an await, the run ends without a
 * further state. The subclass also starts a reload by itself when the bus reports a finished group
 * update that affects all data.
 */
#include "get_lights_cubit.h"

#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_listeners.h"
#include "core/event_loop.h"
#include "domain/devices/logical_device_repository.h"
#include "domain/groups/group_repository.h"

namespace orbilume::application {

using domain::AnyLogicalDevice;
using domain::DomainErrorException;

GetLightsCubit::GetLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                               std::shared_ptr<domain::LogicalDeviceRepository> devices)
    : StateHolder(GetLightsState())
    , m_groups(std::move(groups))
    , m_devices(std::move(devices))
{}

QCoro::Task<> GetLightsCubit::loadLights(std::optional<QString> groupId)
{
    auto alive = lifetime().token();
    emit(deviceListState<GetLightsState>(DeviceListKind::loading));
    // This suspends the run before anything is read, so the token has to be checked here as well.
    co_await core::skipFrame();
    if (!alive) {
        co_return;
    }
    try {
        core::OrderedSet<AnyLogicalDevice> lights;
        if (!groupId) {
            auto readingLights = m_devices->findByType<domain::Light>();
            const auto all = co_await readingLights;
            if (!alive) {
                co_return;
            }
            auto readingGroups = m_groups->findAll();
            const auto groups = co_await readingGroups;
            if (!alive) {
                co_return;
            }
            // The ids of all groups are pooled first, so each light needs one lookup. With lights
            // 1, 2 and 3 and groups holding 1 and 1, 3, only light 2 is left.
            core::OrderedSet<QString> grouped;
            for (const auto &group : groups) {
                grouped.insertAll(group.deviceIds());
            }
            for (const auto &light : all) {
                if (!grouped.contains(light.id())) {
                    lights.insert(light);
                }
            }
        } else if (const auto group = m_groups->getById(*groupId)) {
            // A group id that is not found skips this and leaves `lights` empty, so the run ends
            // in `loaded` with empty sets, not in `failure`. Nothing is awaited on this path, so
            // no check of the token is needed.
            lights = m_devices->getDevices(group->deviceIds());
        }
        auto loaded = deviceListState<GetLightsState>(DeviceListKind::loaded);
        for (const auto &device : lights) {
            const auto *light = device.as<domain::Light>();
            // The ids of a group can lead to devices that are not lights; they are left out of the
            // state.
            if (light == nullptr) {
                continue;
            }
            switch (light->type()) {
            case domain::LightType::tunableWhiteLight:
                loaded.tunableWhiteLights.insert(device);
                break;
            case domain::LightType::dimmableLight: loaded.dimmableLights.insert(device); break;
            case domain::LightType::onOffLight: loaded.onOffLights.insert(device); break;
            case domain::LightType::emergencyLight: loaded.emergencyLights.insert(device); break;
            // A light of unknown type ends up in none of the sets, so the loaded state does not
            // show it.
            case domain::LightType::unknownLight: break;
            }
        }
        emit(std::move(loaded));
    } catch (const DomainErrorException &error) {
        if (alive) {
            emit(deviceListState<GetLightsState>(DeviceListKind::failure, error.error));
        }
    }
}

GetUnassignedLightsCubit::GetUnassignedLightsCubit(
    std::shared_ptr<domain::GroupRepository> groups,
    std::shared_ptr<domain::LogicalDeviceRepository> devices, const core::EventBus &bus)
    : GetLightsCubit(std::move(groups), std::move(devices))
{
    const auto alive = lifetime().token();
    core::listenToEvent<UpdateFinished<domain::Group>>(
        listeners(), bus, [this, alive](const UpdateFinished<domain::Group> &event) {
            // Updates without this mark leave the list as it is. The listener cannot await the
            // reload, so the task is detached and runs on by itself.
            if (alive && event.areAllDataAffected) {
                core::detach(loadUnassignedLights(), QStringLiteral("reading unassigned lights"));
            }
        });
}

} // namespace orbilume::application
