/*
 * Drops a picked device from the selection once the bus reports that identification of one of its
 * logical devices has stopped.
 */
#include "selected_inputs_cubit.h"

#include "application/devices/identify_event.h"
#include "core/event_listeners.h"

namespace orbilume::application {

SelectedInputsCubit::SelectedInputsCubit(const core::EventBus &bus)
{
    core::listenToEvent<IdentifyEvent>(
        listeners(), bus, [this](const IdentifyEvent &event) { handleIdentifyEvent(event); });
}

void SelectedInputsCubit::handleIdentifyEvent(const IdentifyEvent &event)
{
    if (event.type != IdentifyEventType::identifyStop) {
        return;
    }
    Set stopped;
    // Matches are collected first, as deselect() replaces the very set this loop walks.
    for (const domain::PhysicalDevice &device : selection()) {
        for (const QString &id : device.logicalDeviceIds()) {
            if (event.ids.contains(id)) {
                stopped.insert(device);
                // One stopped function is enough; the device's other ids need no look.
                break;
            }
        }
    }
    deselect(stopped);
}

} // namespace orbilume::application
