/*
 * Picks the lights with the line broadcast device id from the device list and keys them by
 * interface id. The search for a single interface builds the whole map first, so each call reads
 * the full list.
 */
#include "line_broadcast_light.h"

namespace orbilume::infrastructure {

QCoro::Task<std::optional<dto::Light>>
findLineBroadcastLight(std::shared_ptr<IDeviceRestApi> devices, QString interfaceId)
{
    auto finding = findLineBroadcastLights(std::move(devices));
    const QHash<QString, dto::Light> lights = co_await finding;
    const auto found = lights.constFind(interfaceId);
    co_return found == lights.constEnd() ? std::nullopt : std::optional(*found);
}

QCoro::Task<QHash<QString, dto::Light>>
findLineBroadcastLights(std::shared_ptr<IDeviceRestApi> devices)
{
    auto reading = devices->getLightList();
    const dto::LightList lights = co_await reading;
    QHash<QString, dto::Light> broadcast;
    for (const dto::Light &light : lights.devices()) {
        const auto &info = light.technologyInfo();
        // Lights without an interface id are passed over before it is dereferenced. Of two
        // broadcast lights on one interface, the first in the list stays.
        if (info && info->interfaceId()
            && info->deviceId() == QLatin1StringView(kLineBroadcastDeviceId)
            && !broadcast.contains(*info->interfaceId())) {
            broadcast.insert(*info->interfaceId(), light);
        }
    }
    co_return broadcast;
}

} // namespace orbilume::infrastructure
