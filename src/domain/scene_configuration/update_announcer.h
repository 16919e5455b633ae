#pragma once

#include "core/ordered_set.h"
#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"

namespace orbilume::domain {

/// Tells the rest of the program that scenes or groups were written, so that
/// the state holders showing them reload. The application implements it on
/// the event bus with its `UpdateFinished` states.
class UpdateAnnouncer
{
public:
    virtual ~UpdateAnnouncer() = default;

    virtual void scenesUpdated(core::OrderedSet<LightScene> scenes) = 0;
    virtual void groupsUpdated(core::OrderedSet<Group> groups) = 0;
};

} // namespace orbilume::domain
