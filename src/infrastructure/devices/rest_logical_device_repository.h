#pragma once

#include "logical_device_reader.h"

#include "core/lifetime.h"
#include "domain/devices/logical_device_repository.h"

#include <array>
#include <memory>

namespace orbilume::infrastructure {

/// The session's logical devices: one store over the three kinds the
/// gateway lists (lights, sensors, pushbuttons). Reads merge what they find
/// into the store; `findAll` replaces it. The kinds are read one after the
/// other; a failure of one aborts the call and leaves the store as it was.
class RestLogicalDeviceRepository final : public domain::LogicalDeviceRepository
{
public:
    RestLogicalDeviceRepository(std::shared_ptr<LogicalDeviceReader> lights,
                                std::shared_ptr<LogicalDeviceWriter> sensors,
                                std::shared_ptr<LogicalDeviceWriter> switches);

    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>> findAll() override;
    /// Lights first, then sensors and pushbuttons for the ids still missing.
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByIds(core::OrderedSet<QString> ids) override;
    /// Reads the device again; writes only a changed sensor, or a pushbutton
    /// even when unchanged (its gateway configuration is rewritten). Lights
    /// cannot be changed here: a changed light fails with `std::logic_error`,
    /// as does an id that no kind knows.
    QCoro::Task<domain::AnyLogicalDevice> update(domain::AnyLogicalDevice device) override;

protected:
    QCoro::Task<core::OrderedSet<domain::AnyLogicalDevice>>
    findByKind(domain::LogicalDeviceKind kind) override;
    QCoro::Task<domain::AnyLogicalDevice>
    applyChangedAttributes(domain::AnyLogicalDevice stored,
                           domain::AnyLogicalDevice changed) override;

private:
    /// Lights, sensors, pushbuttons: the order of every read.
    std::array<std::shared_ptr<LogicalDeviceReader>, 3> readers() const;
    LogicalDeviceReader &readerOf(domain::LogicalDeviceKind kind) const;

    std::shared_ptr<LogicalDeviceReader> m_lights;
    std::shared_ptr<LogicalDeviceWriter> m_sensors;
    std::shared_ptr<LogicalDeviceWriter> m_switches;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
