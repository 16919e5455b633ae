/*
 * Wraps written scenes or groups in the UpdateFinished state of their type and fires it, so that
 * listeners such as GetScenesCubit read their data again.
 */
#include "bus_update_announcer.h"

#include "application/utils/update_state.h"

namespace orbilume::application {

void BusUpdateAnnouncer::scenesUpdated(core::OrderedSet<domain::LightScene> scenes)
{
    m_bus.fire(UpdateFinished<domain::LightScene>(std::move(scenes)));
}

void BusUpdateAnnouncer::groupsUpdated(core::OrderedSet<domain::Group> groups)
{
    m_bus.fire(UpdateFinished<domain::Group>(std::move(groups)));
}

} // namespace orbilume::application
