#pragma once

#include "domain/device_interfaces/device_interface.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceInterfaceManagementBloc;
class GetDeviceInterfaceCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// Starts a search on the line and follows its progress at once: the line
/// is shown as scanning from 0 % before the gateway's first report.
void startLineScan(const domain::DeviceInterface &line, domain::InterfaceScanType type,
                   application::DeviceInterfaceManagementBloc &commands,
                   application::GetDeviceInterfaceCubit &interfaces);

/// The question before a DALI search with reset, which deletes every device
/// of the line with its group memberships. Confirm (key "FullResetButton")
/// starts the full search and closes with true; Cancel closes without a
/// result.
class FullScanDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    FullScanDialog(domain::DeviceInterface deviceInterface,
                   std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
                   std::shared_ptr<application::GetDeviceInterfaceCubit> interfaces,
                   const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
