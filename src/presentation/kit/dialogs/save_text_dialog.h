#pragma once

#include "core/subscription.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvTextInputField;
class QvTonalButton;

/// What the holder behind a save dialog reports: a save is running, or one
/// has ended (finished or failed).
enum class SaveProgress
{
    running,
    ended,
};

/// What a save dialog asks and whom it tells.
struct SaveTextDialogRequest
{
    QString title;
    QString text;
    /// The field's hint.
    QString hint;
    /// In the field when the dialog opens, all of it selected.
    QString currentText;
    /// The message for an edit that may not be saved; none when it may.
    std::function<std::optional<QString>(const QString &)> validate;
    /// Starts the save with the text as typed.
    std::function<void(QString)> save;
    /// Whether a save is running right now.
    std::function<bool()> isSaving;
    /// Follows the holder's saves until the subscription goes.
    std::function<core::Subscription(std::function<void(SaveProgress)>)> follow;
};

/// A text field (key "QvDialogTextField") and, at the right under it, Save
/// ("SaveButton"), busy while a save runs and enabled only once an edit may
/// be saved; the dialog closes itself when the save ends, also when it fails.
class SaveTextDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    SaveTextDialog(SaveTextDialogRequest request, const l10n::AppLocalizations &texts);

    /// Opens the dialog (a press beside it dismisses it) and waits for its end.
    static QCoro::Task<> show(QPointer<QWidget> context, SaveTextDialogRequest request,
                              const l10n::AppLocalizations &texts);

private:
    void render();

    SaveTextDialogRequest m_request;
    QvTextInputField *m_field;
    QvTonalButton *m_save;
    bool m_canSave = false;
    core::Subscription m_progress;
};

} // namespace orbilume::presentation
