#pragma once

#include "logical_device_reader.h"

#include "infrastructure/rest_api/rest_api/device_rest_api.h"

#include <memory>

namespace orbilume::infrastructure {

/// The gateway's lights as logical `Light`s, read from the light list.
class RestLightRepository final : public LogicalDeviceReader
{
public:
    explicit RestLightRepository(std::shared_ptr<IDeviceRestApi> api);

    /// Every light but the virtual ones, in list order.
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> findAll() override;
    /// The listed lights with one of the ids, virtual ones included.
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override;

    static domain::Light toLight(const dto::Light &light);
    /// A light the gateway forms from other lights' channels.
    static bool isVirtual(const dto::Light &light);

private:
    std::shared_ptr<IDeviceRestApi> m_api;
};

} // namespace orbilume::infrastructure
