#pragma once

#include "domain/devices/device_enums.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class EditDevicePosition;
}

namespace orbilume::presentation {

/// The planned device types of a position, in the order the dialogs offer
/// them: luminaire, sensor, pushbutton.
std::vector<std::pair<QString, domain::DeviceType>>
devicePositionTypeOptions(const l10n::AppLocalizations &texts);

/// Asks for the planned device type of the position (`type` preselected;
/// a press beside it does not close it). A confirmed type is written before
/// this returns; a position whose type changes loses its devices. Answers
/// the confirmed type, or nothing when cancelled.
QCoro::Task<std::optional<domain::DeviceType>>
showEditDevicePositionDialog(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                             std::shared_ptr<application::EditDevicePosition> edit,
                             QString positionId, domain::DeviceType type);

} // namespace orbilume::presentation
