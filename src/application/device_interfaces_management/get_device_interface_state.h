#pragma once

#include "core/ordered_set.h"
#include "domain/device_interfaces/device_interface.h"
#include "domain/domain_error.h"

#include <optional>

namespace orbilume::application {

/// One DALI line of the interface list with its device counts; the assigned
/// counts are absent while the site has no building.
struct DeviceInterfaceState
{
    explicit DeviceInterfaceState(domain::DeviceInterface line)
        : deviceInterface(std::move(line))
    {}

    domain::DeviceInterface deviceInterface;
    bool isUpdating = false;
    int totalLightCount = 0;
    int totalSensorCount = 0;
    int totalSwitchCount = 0;
    std::optional<int> assignedLightCount = std::nullopt;
    std::optional<int> assignedSensorCount = std::nullopt;
    std::optional<int> assignedSwitchCount = std::nullopt;

    bool operator==(const DeviceInterfaceState &) const = default;
};

using DeviceInterfaceStates = core::OrderedSet<DeviceInterfaceState>;

/// The order of the interface lists: two Ethernet lines by their MAC
/// address text followed by the lane's port number, as plain text; any
/// other pair by name (natural order, ignoring case). Equal entries keep
/// their order.
std::vector<DeviceInterfaceState>
sortDeviceInterfaceStates(std::vector<DeviceInterfaceState> entries);

/// The interface list: loading, the lines not in use and in use, or the
/// error of the last read. Two loaded states are equal when their sets hold
/// equal entries in any order.
class GetDeviceInterfaceState
{
public:
    enum class Kind
    {
        initialLoading,
        reloading,
        loaded,
        failure,
    };

    static GetDeviceInterfaceState initialLoading() { return of(Kind::initialLoading); }
    static GetDeviceInterfaceState reloading() { return of(Kind::reloading); }
    static GetDeviceInterfaceState loaded(DeviceInterfaceStates available,
                                          DeviceInterfaceStates used)
    {
        GetDeviceInterfaceState state = of(Kind::loaded);
        state.availableInterfaceStates = std::move(available);
        state.usedInterfaceStates = std::move(used);
        return state;
    }
    static GetDeviceInterfaceState failure(domain::DomainError error)
    {
        GetDeviceInterfaceState state = of(Kind::failure);
        state.error = error;
        return state;
    }

    Kind kind = Kind::initialLoading;
    DeviceInterfaceStates availableInterfaceStates;
    DeviceInterfaceStates usedInterfaceStates;
    std::optional<domain::DomainError> error;

    bool isLoaded() const { return kind == Kind::loaded; }
    /// "GetDeviceInterfaceState.loaded(availableInterfaceStates: {...},
    /// usedInterfaceStates: {...})", each entry by its line's text form;
    /// the other cases "GetDeviceInterfaceState.initialLoading()" and so on.
    QString toString() const;
    bool operator==(const GetDeviceInterfaceState &) const = default;

private:
    static GetDeviceInterfaceState of(Kind kind)
    {
        GetDeviceInterfaceState state;
        state.kind = kind;
        return state;
    }
};

} // namespace orbilume::application
