#pragma once

#include "core/event_bus.h"

#include <memory>

namespace orbilume::app {

/// Supplies the one application-wide event bus (asynchronous delivery).
class RegisterEventBusModule
{
public:
    std::shared_ptr<core::EventBus> eventBus() const { return std::make_shared<core::EventBus>(); }
};

} // namespace orbilume::app
