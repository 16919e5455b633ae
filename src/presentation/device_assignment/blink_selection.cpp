/*
 * Splits the shown devices into those that blink and those that stop, then sends both sets in one
 * call once the build is done. With A, B and C shown and B selected, A and C stop.
 */
#include "blink_selection.h"

#include "application/device_management/identify_devices_cubit.h"
#include "core/detach.h"
#include "presentation/utils/widget_utils.h"

namespace orbilume::presentation {

void blinkSelection(QObject *context, std::shared_ptr<application::IdentifyDevicesCubit> identify,
                    const core::OrderedSet<domain::AnyPhysicalDevice> &shown,
                    core::OrderedSet<domain::AnyPhysicalDevice> selected, QString what)
{
    core::OrderedSet<domain::AnyPhysicalDevice> stop;
    for (const domain::AnyPhysicalDevice &device : shown) {
        if (!selected.contains(device)) {
            stop.insert(device);
        }
    }
    // Runs later, so everything is captured by value; the reference to the shown devices is not
    // used past this point.
    onBuildDone(context, [identify = std::move(identify), selected = std::move(selected), stop,
                          what = std::move(what)] {
        core::detach(identify->identifyPhysicalDevices(selected, stop), what);
    });
}

} // namespace orbilume::presentation
