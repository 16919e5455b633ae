#pragma once

#include "application/event_bus/event_bus_extensions.h"
#include "application/utils/update_state.h"
#include "core/state_holder.h"

namespace orbilume::application {

/// Base of the update state holders: starts in `UpdateInitial`, puts every
/// state it emits on the event bus, and is busy while an update runs (new
/// user actions are then ignored by the subclasses).
template<typename T>
class UpdateStateHolder : public core::StateHolder<UpdateStateValue<T>>
{
public:
    explicit UpdateStateHolder(core::EventBus &bus)
        : core::StateHolder<UpdateStateValue<T>>(UpdateInitial<T>())
        , m_busBridge(handleStream(bus, this->stream()))
    {}

    bool isCurrentlyBusy() const { return this->state().template is<UpdateInProgress<T>>(); }

private:
    core::Subscription m_busBridge;
};

} // namespace orbilume::application
