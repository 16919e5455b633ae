#pragma once

#include "get_device_interface_state.h"

#include <vector>

namespace orbilume::application {

/// Narrows interface lists to the lines whose MAC address contains a search
/// text, ignoring case. A line without a MAC address (a UART line) matches
/// only the empty text.
struct DeviceInterfaceFilter
{
    static std::vector<domain::DeviceInterface>
    filterDeviceInterfaceByMac(const std::vector<domain::DeviceInterface> &interfaces,
                               const QString &text);
    static DeviceInterfaceStates
    filterDeviceInterfaceStatesByMac(const DeviceInterfaceStates &entries, const QString &text);
};

} // namespace orbilume::application
