#pragma once

#include "core/ordered_set.h"
#include "domain/devices/logical_device.h"
#include "domain/devices/physical_device.h"
#include "domain/domain_error.h"

#include <optional>

namespace orbilume::application {

/// The loading states every device reader passes through.
enum class DeviceListKind
{
    initial,
    loading,
    loaded,
    failure,
};

/// A state of the kind, with the error for a failure.
template<typename S>
S deviceListState(DeviceListKind kind, std::optional<domain::DomainError> error = std::nullopt)
{
    S state;
    state.kind = kind;
    state.error = error;
    return state;
}

struct GetLogicalDevicesState
{
    DeviceListKind kind = DeviceListKind::initial;
    core::OrderedSet<domain::AnyLogicalDevice> devices;
    std::optional<domain::DomainError> error;

    bool operator==(const GetLogicalDevicesState &) const = default;
};

struct GetDeviceCountState
{
    DeviceListKind kind = DeviceListKind::initial;
    domain::PhysicalDeviceCount count;
    std::optional<domain::DomainError> error;

    bool operator==(const GetDeviceCountState &) const = default;
};

} // namespace orbilume::application
