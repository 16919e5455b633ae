/*
 * Asks which device type a position is planned for and passes the confirmed type on to be written.
 * The option list pairs each label with its type, the dialog is built from that list, and the
 * result callback writes the choice through the shared edit object. The coroutine then answers
 * with the optional value the dialog gave.
 */
#include "edit_device_position_dialog.h"

#include "application/device_assignment/edit_device_position.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

std::vector<std::pair<QString, domain::DeviceType>>
devicePositionTypeOptions(const l10n::AppLocalizations &texts)
{
    // Each text is requested with a count of 1, since an option names the kind of a single device.
    return {{texts.simple_text_constant_lights(1), domain::DeviceType::light},
            {texts.simple_text_constant_sensors_plural(1), domain::DeviceType::basicSensor},
            {texts.simple_text_constant_switches(1), domain::DeviceType::basicSwitch}};
}

QCoro::Task<std::optional<domain::DeviceType>>
showEditDevicePositionDialog(QPointer<QWidget> context, const l10n::AppLocalizations *texts,
                             std::shared_ptr<application::EditDevicePosition> edit,
                             QString positionId, domain::DeviceType type)
{
    QvDialogOptions<domain::DeviceType> options;
    options.barrierDismissible = false;
    // The captures live in this closure and not in the coroutine's frame, so the closure has to
    // stay alive while the body reads them. Both are held by value and do not depend on the frame
    // of the calling coroutine.
    options.onResult = [edit, positionId](domain::DeviceType chosen) -> QCoro::Task<> {
        auto writing = edit->call(positionId, chosen);
        co_await writing;
    };
    auto asking = showQvDialog<domain::DeviceType>(
        context,
        [texts, type] {
            std::vector<QvSelectionOption<domain::DeviceType>> choices;
            for (const auto &[label, value] : devicePositionTypeOptions(*texts)) {
                choices.push_back({label, value});
            }
            auto *dialog = new QvSelectionDialog<domain::DeviceType>(
                *texts, texts->device_editor_edit_device_position_type_action_title(),
                texts->device_editor_edit_device_position_type_action_subtitle(),
                std::move(choices),
                QvButtonData<domain::DeviceType>{.text = std::nullopt, .value = type});
            dialog->setObjectName(QStringLiteral("EditDevicePositionDialog"));
            return dialog;
        },
        options);
    const std::optional<domain::DeviceType> chosen = co_await asking;
    co_return chosen;
}

} // namespace orbilume::presentation
