#pragma once

#include "domain/device_interfaces/device_interface.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceInterfaceManagementBloc;
}

namespace orbilume::presentation {

/// Asks whether the lines are to be deleted and, on confirmation, takes them
/// out of use. True when confirmed. `texts` outlives the dialog.
QCoro::Task<bool> showDeleteDeviceInterfaceDialog(
    QPointer<QWidget> context, const l10n::AppLocalizations *texts,
    std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
    std::vector<domain::DeviceInterface> lines);

} // namespace orbilume::presentation
