#pragma once

#include "core/lifetime.h"
#include "domain/devices/virtual_light_repository.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The tunable-white lights the gateway forms from a cold-white and a
/// warm-white channel: the light-list entries flagged virtual whose details
/// carry both channels. Keeps no store; a failed read of the list or of any
/// light's details is logged and answered with no lights.
class RestVirtualLightsRepository final : public domain::VirtualLightRepository
{
public:
    explicit RestVirtualLightsRepository(std::shared_ptr<CachedDeviceRestApi> api);

    QCoro::Task<std::vector<domain::VirtualLight>> findAll() override;
    QCoro::Task<std::vector<domain::VirtualLight>>
    findByIds(core::OrderedSet<QString> ids) override;
    /// Drops the device API's caches; nothing is read here.
    QCoro::Task<> reload() override;

private:
    QCoro::Task<std::vector<domain::VirtualLight>> virtualLights();

    std::shared_ptr<CachedDeviceRestApi> m_api;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
