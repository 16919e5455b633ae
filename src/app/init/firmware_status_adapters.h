#pragma once

#include "domain/orbilume_system/firmware_ports.h"

namespace orbilume::app {

/// Reboot and factory reset are not part of this program yet: both refuse.
class UnavailableManagementAdapter final : public domain::OrbilumeManagementAdapter
{
public:
    QCoro::Task<> reboot() override;
    QCoro::Task<> resetOrbilumeToFactorySettings() override;
};

} // namespace orbilume::app
