#pragma once

#include "core/event_bus.h"
#include "domain/groups/group.h"
#include "domain/scene_configuration/transfer_scene_configuration.h"
#include "domain/scenes/light_scene.h"

#include <optional>

namespace orbilume::application {

/// Published on the event bus after every save of a scene configuration.
class SceneConfigurationChangedEvent : public core::BusEvent
{
};

/// The one kind of change: the scene as written, the group as read again and
/// the values the save changed (what the transfer may copy).
class ConfigurationChangedEvent : public SceneConfigurationChangedEvent
{
public:
    ConfigurationChangedEvent(domain::LightScene scene, domain::Group group,
                              std::optional<domain::TransferSceneConfiguration> transfer)
        : scene(std::move(scene))
        , group(std::move(group))
        , transferSceneConfiguration(std::move(transfer))
    {}

    domain::LightScene scene;
    domain::Group group;
    std::optional<domain::TransferSceneConfiguration> transferSceneConfiguration;

    bool operator==(const ConfigurationChangedEvent &other) const
    {
        return scene == other.scene && group == other.group
               && transferSceneConfiguration == other.transferSceneConfiguration;
    }
};

} // namespace orbilume::application
