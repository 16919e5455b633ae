#pragma once

#include "get_orbilume_state.h"

#include "core/state_holder.h"

#include <utility> // before the core headers, which use std::exchange

namespace orbilume::core {
class BusEvent;
class EventBus;
class ServiceRegistry;
} // namespace orbilume::core

namespace orbilume::application {

/// Follows the updates of the connected gateway on the event bus (the host
/// name change fires them): loading while one runs, then the gateway as now
/// registered. A failed update of any kind of object is shown as `error`.
class GetOrbilumeCubit : public core::StateHolder<GetOrbilumeState>
{
public:
    /// `eventBus` and `registry` outlive the holder.
    GetOrbilumeCubit(const core::EventBus &eventBus, core::ServiceRegistry &registry);

private:
    // The events arrive one after the other and are handled at once, so
    // they need no further serialising.
    void handle(const core::BusEvent &event);

    core::ServiceRegistry &m_registry;
};

} // namespace orbilume::application
