#pragma once

#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

/// The device id of a DALI line's broadcast address: a light with it on an
/// interface switches and dims the whole line.
inline constexpr auto kLineBroadcastDeviceId = "16bit254";

/// The first light of the device API's light list whose technology info names
/// the interface and the broadcast device id; nothing when the line has none.
QCoro::Task<std::optional<dto::Light>>
findLineBroadcastLight(std::shared_ptr<IDeviceRestApi> devices, QString interfaceId);

/// The broadcast light of every line by interface id, as
/// `findLineBroadcastLight` finds it, from one pass over the light list.
QCoro::Task<QHash<QString, dto::Light>>
findLineBroadcastLights(std::shared_ptr<IDeviceRestApi> devices);

} // namespace orbilume::infrastructure
