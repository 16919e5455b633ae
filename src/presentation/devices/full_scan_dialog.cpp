/*
 * Puts a yes-or-no question before a full search of one DALI line and holds the routine that
 * starts such a search. Confirm hands the line, the command side and the reading side to
 * startLineScan(), then closes with a result; Cancel closes without starting anything. The search
 * itself runs on detached, so the dialog may be gone long before it ends.
 */
#include "full_scan_dialog.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "application/device_interfaces_management/get_device_interface_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_dialog_buttons.h"
#include "presentation/kit/qv_button.h"

#include <QPointer>

namespace orbilume::presentation {

void startLineScan(const domain::DeviceInterface &line, domain::InterfaceScanType type,
                   application::DeviceInterfaceManagementBloc &commands,
                   application::GetDeviceInterfaceCubit &interfaces)
{
    // The start is not awaited: the follow-ups below are called without knowing whether the
    // gateway has taken the command.
    core::detach(commands.startScan(line, type), QStringLiteral("DALI search"));
    // The caller's line still carries the scan state from before the start, so the follow-ups get
    // a copy marked as scanning at 0 %.
    const domain::DeviceInterface running =
        line.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                      line.scanInformation().copyWith(true, 0));
    core::detach(interfaces.checkScanProgresses({running}),
                 QStringLiteral("following the DALI search"));
    core::detach(interfaces.checkDetailedScanProgress(running),
                 QStringLiteral("following the DALI search"));
}

FullScanDialog::FullScanDialog(domain::DeviceInterface deviceInterface,
                               std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
                               std::shared_ptr<application::GetDeviceInterfaceCubit> interfaces,
                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QvBaseDialog(
        {
            .title = texts.simple_text_constant_full_scan(),
            .text = texts.device_management_dialog_full_scan_text(),
        },
        parent)
{
    setObjectName(QStringLiteral("FullScanDialog"));
    auto *cancel = new QvOutlineButton(texts.simple_text_constant_cancel(),
                                       [this] { QvBaseDialog::close(this); });
    cancel->setObjectName(QStringLiteral("FullScanCancelButton"));
    // The callback owns the line and shares both pointers, because it runs long after the
    // constructor's parameters are gone and startLineScan() takes plain references.
    auto *confirm = new QvTonalButton(
        texts.simple_text_constant_confirm(),
        [this, line = std::move(deviceInterface), commands = std::move(commands),
         interfaces = std::move(interfaces)] {
            startLineScan(line, domain::InterfaceScanType::full, *commands, *interfaces);
            QvBaseDialog::closeWithResult(true, this);
        });
    confirm->setObjectName(QStringLiteral("FullResetButton"));
    // The row's spacing on both sides of the flexible space keeps the two
    // buttons at least 8 apart.
    setContent(new QvDialogButtons(nullptr, {cancel, QvDialogButtons::flexibleSpace, confirm}));
}

} // namespace orbilume::presentation
