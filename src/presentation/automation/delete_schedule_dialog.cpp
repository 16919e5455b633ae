/*
 * Words the delete question by the number of schedules and hands it, with both callbacks, to the
 * shared confirmation dialog, whose task it returns.
 */
#include "delete_schedule_dialog.h"

#include "automation_dialogs.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

QCoro::Task<> showDeleteScheduleDialog(QPointer<QWidget> context,
                                       const l10n::AppLocalizations &texts,
                                       std::vector<domain::Schedule> schedules,
                                       std::function<QCoro::Task<>()> deletion,
                                       std::function<void()> leave)
{
    // Only the number is used: the list is not passed on, so `deletion` has to carry what it
    // deletes.
    const qint64 count = qint64(schedules.size());
    return showDeleteConfirmation(context, texts, texts.delete_schedule_dialog_title(count),
                                  texts.delete_schedule_dialog_text(count), std::move(deletion),
                                  std::move(leave));
}

} // namespace orbilume::presentation
