/*
 * Puts the question whether DALI lines are to be deleted and, once confirmed, starts the command
 * that marks them as not in use. The texts follow the number of lines. The command runs detached,
 * so the answer reports the user's decision and not the outcome of the write.
 */
#include "delete_device_interface_dialog.h"

#include "application/device_interfaces_management/device_interface_management_bloc.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

QCoro::Task<bool> showDeleteDeviceInterfaceDialog(
    QPointer<QWidget> context, const l10n::AppLocalizations *texts,
    std::shared_ptr<application::DeviceInterfaceManagementBloc> commands,
    std::vector<domain::DeviceInterface> lines)
{
    const int count = int(lines.size());
    auto asking = showQvDialog<bool>(context, [texts, count] {
        return makeQvConfirmationDialog(*texts, texts->delete_device_interface_dialog_title(count),
                                        texts->delete_device_interface_dialog_text(count)
                                            + QStringLiteral("\n\n")
                                            + texts->device_assignment_delete_configuration_hint());
    });
    const std::optional<bool> confirmed = co_await asking;
    // A dialog that ends without a value counts as a refusal, just like an explicit false.
    if (!confirmed.value_or(false)) {
        co_return false;
    }
    core::detach(commands->markAsInUse(lines, false),
                 QStringLiteral("taking DALI lines out of use"));
    co_return true;
}

} // namespace orbilume::presentation
