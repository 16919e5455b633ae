#pragma once

#include "device_interface.h"

#include "core/ordered_set.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace orbilume::domain {

/// The DALI lines of the gateway: UART lines, Ethernet lines in use and
/// available Ethernet lines.
class DeviceInterfaceRepository
{
public:
    virtual ~DeviceInterfaceRepository() = default;
    virtual QCoro::Task<std::vector<DeviceInterface>> findAll() = 0;
    virtual QCoro::Task<std::vector<DeviceInterface>> findByIds(core::OrderedSet<QString> ids) = 0;
};

} // namespace orbilume::domain
