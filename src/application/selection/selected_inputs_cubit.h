#pragma once

#include "selection_cubit.h"

#include "core/event_bus.h"
#include "domain/devices/physical_device.h"

namespace orbilume::application {

struct IdentifyEvent;

/// The pushbuttons and sensors picked on the inputs pages; a device with a
/// function whose identification stops is deselected.
class SelectedInputsCubit : public SelectionCubit<domain::PhysicalDevice>
{
public:
    explicit SelectedInputsCubit(const core::EventBus &bus);

private:
    void handleIdentifyEvent(const IdentifyEvent &event);
};

} // namespace orbilume::application
