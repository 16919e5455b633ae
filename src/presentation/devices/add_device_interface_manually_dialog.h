#pragma once

#include "domain/device_interfaces/device_interface_enums.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class DeviceInterfaceManagementBloc;
}

namespace orbilume::presentation {

class QvButton;
class QvTextInputField;

/// Adds an Ethernet line by its MAC address, IP address and lane. Closes
/// with true when the line was added, without a result when adding failed;
/// only the finish of its own command closes it.
class AddDeviceInterfaceManuallyDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    AddDeviceInterfaceManuallyDialog(
        std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
        const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    void confirm();
    /// Closes the dialog once `adding` ends: with true when the line was added.
    QCoro::Task<> closeWhenAdded(QCoro::Task<bool> adding);

private:
    void refreshButton();

    std::shared_ptr<application::DeviceInterfaceManagementBloc> m_commands;
    const l10n::AppLocalizations &m_texts;
    QvTextInputField *m_mac;
    QvTextInputField *m_ip;
    QvButton *m_confirm;
    domain::DaliLane m_lane = domain::DaliLane::lane1;
    bool m_busy = false;
};

} // namespace orbilume::presentation
