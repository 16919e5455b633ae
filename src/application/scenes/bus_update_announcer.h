#pragma once

#include "core/event_bus.h"
#include "domain/scene_configuration/update_announcer.h"

namespace orbilume::application {

/// Announces written scenes and groups as `UpdateFinished` states on the
/// event bus, which is how the scene and group lists follow a saved or
/// transferred scene configuration.
class BusUpdateAnnouncer final : public domain::UpdateAnnouncer
{
public:
    explicit BusUpdateAnnouncer(core::EventBus &bus)
        : m_bus(bus)
    {}

    void scenesUpdated(core::OrderedSet<domain::LightScene> scenes) override;
    void groupsUpdated(core::OrderedSet<domain::Group> groups) override;

private:
    // The bus is a root-scope singleton that outlives the session.
    core::EventBus &m_bus;
};

} // namespace orbilume::application
