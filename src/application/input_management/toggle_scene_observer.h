#pragma once

#include "core/event_bus.h"

namespace orbilume::application {

/// The request to open the scene choice of the toggle-scene section, both
/// as the bus event and as the state of `ToggleSceneObserverCubit`. Every
/// request is a value of its own: two requests with the same flag are not
/// equal, so a repeated request still reaches the section (a copy equals
/// its original).
class ToggleSceneObserver : public core::BusEvent
{
public:
    explicit ToggleSceneObserver(bool value);

    bool value() const { return m_value; }

    bool operator==(const ToggleSceneObserver &other) const { return m_serial == other.m_serial; }

private:
    bool m_value;
    quint64 m_serial;
};

} // namespace orbilume::application
