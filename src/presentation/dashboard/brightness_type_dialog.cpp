/*
 * Runs the choice between three brightness scales as a coroutine. It reads the held scale, waits
 * for the dialog and hands a made choice to the cubit, whose storing it also awaits, so the task
 * ends after the store has finished.
 */
#include "brightness_type_dialog.h"

#include "application/groups/brightness_type_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_selection_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"

namespace orbilume::presentation {

using domain::BrightnessType;

QCoro::Task<>
showBrightnessTypeDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                         std::shared_ptr<application::BrightnessTypeCubit> brightnessType)
{
    const l10n::AppLocalizations *shown = &texts;
    // A snapshot from before the dialog opens: a later change of the cubit's state does not move
    // the preselection.
    const BrightnessType held = brightnessType->state().brightnessType;
    auto choosing = showQvDialog<BrightnessType>(context, [shown, held] {
        return new QvSelectionDialog<BrightnessType>(
            *shown, shown->brightness_type_dialog_title(),
            shown->brightness_type_dialog_sub_title(),
            {
                {shown->simple_text_constant_perceived_brightness(),
                 BrightnessType::perceivedBrightness},
                {shown->simple_text_constant_dali_level(), BrightnessType::dali},
                {shown->simple_text_constant_light_output(), BrightnessType::lightOutput},
            },
            QvButtonData<BrightnessType>{{}, held});
    });
    const std::optional<BrightnessType> chosen = co_await choosing;
    // Empty when nothing was chosen. Choosing the held scale again is passed on too, since nothing
    // here compares the two.
    if (chosen) {
        auto storing = brightnessType->setNewBrightnessType(*chosen);
        co_await storing;
    }
}

} // namespace orbilume::presentation
