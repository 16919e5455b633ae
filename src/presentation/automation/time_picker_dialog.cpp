/*
 * Shows a dialog around a time picker and hands its result to the awaiting caller. Each change in
 * the picker goes straight into the dialog's value holder, and the coroutine resumes with the
 * result once the dialog has been answered.
 */
#include "time_picker_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_time_picker.h"

#include <QHBoxLayout>

namespace orbilume::presentation {

namespace {

// The lambda keeps a reference to the holder, so the holder must outlive the content; the
// connection ends when the content is destroyed.
QWidget *pickerContent(QvValueDialog<domain::Time> &holder, domain::Time initial)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, qRound(12 * Insets::scale()));
    auto *picker = new QvTimePicker(initial);
    QObject::connect(picker, &QvTimePicker::timeChanged, content,
                     [&holder](domain::Time time) { holder.setValue(time); });
    row->addWidget(picker);
    return content;
}

} // namespace

QCoro::Task<std::optional<domain::Time>> showTimePicker(QPointer<QWidget> context,
                                                        const l10n::AppLocalizations &texts,
                                                        QString title, domain::Time initial)
{
    // Title and time are copied into the builder, but the texts stay a reference and must outlive
    // its use. The initial time also goes into the button's data, since the picker reports through
    // timeChanged only.
    auto builder = [&texts, title, initial] {
        auto *dialog = new QvValueDialog<domain::Time>(
            texts, title, {},
            [initial](QvValueDialog<domain::Time> &holder) {
                return pickerContent(holder, initial);
            },
            QvButtonData<domain::Time>{std::nullopt, initial});
        dialog->setObjectName(QStringLiteral("TimePickerDialog"));
        return dialog;
    };
    auto showing = showQvDialog<domain::Time>(context, std::move(builder));
    const std::optional<domain::Time> picked = co_await showing;
    co_return picked;
}

} // namespace orbilume::presentation
