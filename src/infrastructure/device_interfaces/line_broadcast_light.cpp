#include "line_broadcast_light.h"

namespace orbilume::infrastructure {

QCoro::Task<std::optional<dto::Light>>
findLineBroadcastLight(std::shared_ptr<IDeviceRestApi> devices, QString interfaceId)
{
    auto reading = devices->getLightList();
    const dto::LightList lights = co_await reading;
    for (const dto::Light &light : lights.devices()) {
        const auto &info = light.technologyInfo();
        if (info && info->interfaceId() == interfaceId
            && info->deviceId() == QLatin1StringView(kLineBroadcastDeviceId)) {
            co_return light;
        }
    }
    co_return std::nullopt;
}

} // namespace orbilume::infrastructure
