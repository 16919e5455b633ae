#pragma once

#include "core/ordered_set.h"
#include "domain/devices/physical_device.h"

#include <QString>

#include <memory>

class QObject;

namespace orbilume::application {
class IdentifyDevicesCubit;
}

namespace orbilume::presentation {

/// After the frame `context` is building, makes exactly the `selected`
/// devices blink and stops every other one of `shown`; `what` names the work
/// in the log.
void blinkSelection(QObject *context, std::shared_ptr<application::IdentifyDevicesCubit> identify,
                    const core::OrderedSet<domain::AnyPhysicalDevice> &shown,
                    core::OrderedSet<domain::AnyPhysicalDevice> selected, QString what);

} // namespace orbilume::presentation
