#pragma once

#include "logical_device.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <vector>

namespace orbilume::domain {

/// Device commands on the gateway.
class LogicalDeviceAdapter
{
public:
    virtual ~LogicalDeviceAdapter() = default;

    /// Starts or stops identifying the lights and sensors; the gateway is
    /// always asked for 30 seconds.
    virtual QCoro::Task<> identify(std::vector<AnyLogicalDevice> devices, bool start,
                                   std::chrono::seconds duration) = 0;
    /// Whether the gateway assigns pushbuttons automatically (plug-and-play).
    virtual QCoro::Task<bool> isPlugAndPlayActive() = 0;
    virtual QCoro::Task<> deactivatePlugAndPlay() = 0;
};

} // namespace orbilume::domain
