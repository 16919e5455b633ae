#pragma once

#include "core/service_registry.h"
#include "core/state_holder.h"

#include <QString>

#include <optional>
#include <utility> // before the core headers, which use std::exchange

namespace orbilume::application {

/// What the status indicator shows about the connected gateway on request:
/// nothing (`initial`) or its address, serial number (absent for users who
/// get no advertisement) and firmware version.
struct ConnectedOrbilumeInfoState
{
    bool hasInfo = false;
    QString connectedAddress;
    std::optional<QString> serialNumber;
    QString firmwareVersion;

    bool operator==(const ConnectedOrbilumeInfoState &) const = default;
};

class ConnectedOrbilumeInfoCubit : public core::StateHolder<ConnectedOrbilumeInfoState>
{
public:
    /// `registry` is the root service registry, which outlives the holder.
    explicit ConnectedOrbilumeInfoCubit(core::ServiceRegistry &registry);

    /// Shows the gateway registered for the session.
    void showConnectedOrbilumeInfo();
    void reset();

private:
    core::ServiceRegistry &m_registry;
};

} // namespace orbilume::application
