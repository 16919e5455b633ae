#pragma once

#include "application/devices/identify_event.h"
#include "core/async_mutex.h"
#include "core/clock.h"
#include "core/disposable.h"
#include "core/event_bus.h"
#include "core/ordered_map.h"
#include "core/state_holder.h"
#include "domain/devices/physical_device.h"
#include "domain/domain_error.h"

#include <memory>
#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::domain {
class LogicalDeviceAdapter;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::application {

struct IdentifyDevicesState
{
    enum class Kind
    {
        initial,
        updated,
        failure,
    };
    Kind kind = Kind::initial;
    std::optional<domain::DomainError> error;

    bool operator==(const IdentifyDevicesState &) const = default;
};

/// Switches the identify function of lights and sensors on and off: each
/// started device is asked to identify for 30 s, renewed every 32 s while it
/// stays in the identifying set. Every start and stop goes on the bus as an
/// `IdentifyEvent`; closing stops every identifying device, and so does
/// the end of the scope that holds it.
class IdentifyDevicesCubit : public core::StateHolder<IdentifyDevicesState>, public core::Disposable
{
public:
    static constexpr std::chrono::seconds identifyDuration{30};
    static constexpr core::Milliseconds renewalPeriod{32000};

    /// `bus` and `clock` outlive the holder.
    IdentifyDevicesCubit(std::shared_ptr<domain::LogicalDeviceAdapter> adapter,
                         std::shared_ptr<domain::LogicalDeviceRepository> devices,
                         core::EventBus &bus, core::Clock &clock);

    QCoro::Task<> identifyLogicalDevices(core::OrderedSet<domain::AnyLogicalDevice> start = {},
                                         core::OrderedSet<domain::AnyLogicalDevice> stop = {});
    QCoro::Task<> identifyPhysicalDevices(core::OrderedSet<domain::AnyPhysicalDevice> start,
                                          core::OrderedSet<domain::AnyPhysicalDevice> stop);
    QCoro::Task<> stopIdentifyAllActiveDevices();
    const core::OrderedSet<domain::AnyLogicalDevice> &identifyingDevices() const
    {
        return m_identifying;
    }

    QCoro::Task<> close() override;
    QCoro::Task<> onDispose() override { return close(); }

private:
    QCoro::Task<> start(core::OrderedSet<domain::AnyLogicalDevice> devices);
    QCoro::Task<> stop(core::OrderedSet<domain::AnyLogicalDevice> devices);
    void renew(const QString &id);
    void emitState(IdentifyDevicesState::Kind kind, std::optional<domain::DomainError> error);

    std::shared_ptr<domain::LogicalDeviceAdapter> m_adapter;
    std::shared_ptr<domain::LogicalDeviceRepository> m_devices;
    core::EventBus &m_bus;
    core::Clock &m_clock;
    core::AsyncMutex m_mutex;
    core::OrderedSet<domain::AnyLogicalDevice> m_identifying;
    core::OrderedMap<QString, std::shared_ptr<core::Timer>> m_timers;
};

} // namespace orbilume::application
