#pragma once

#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <functional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The result of the save reminder.
enum class SaveReminderAction
{
    save,
    cancel,
};

/// "Unsaved changes": "Discard" closes the dialog first and then calls
/// `onCancel`; "Save" calls `onSave` first and then closes the dialog.
class SaveReminderDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = SaveReminderAction;

    SaveReminderDialog(const l10n::AppLocalizations &texts, std::function<void()> onSave,
                       std::function<void()> onCancel = {});
};

} // namespace orbilume::presentation
