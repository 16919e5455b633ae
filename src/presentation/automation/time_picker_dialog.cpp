#include "time_picker_dialog.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_value_dialog.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QSpinBox>

namespace orbilume::presentation {

namespace {

/// Hours and minutes written with two digits, as times are everywhere else.
class TwoDigitSpinBox : public QSpinBox
{
protected:
    QString textFromValue(int value) const override
    {
        return QString::number(value).rightJustified(2, u'0');
    }
};

QSpinBox *numberBox(int maximum, int value, const QString &key)
{
    auto *box = new TwoDigitSpinBox;
    box->setObjectName(key);
    box->setRange(0, maximum);
    box->setValue(value);
    box->setWrapping(true);
    box->setAlignment(Qt::AlignCenter);
    box->setFrame(false);
    const QvThemeData &theme = qvTheme();
    box->setFont(theme.texts.dialogTitle.font());
    // Drawn on the kit's filled field box like every other input.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.texts.formFieldText.color);
    palette.setColor(QPalette::ButtonText, theme.texts.formFieldText.color);
    box->setPalette(palette);
    box->setMinimumWidth(72);
    return box;
}

QvInputBox *fieldBox(QSpinBox *box)
{
    QvInputBox::Options options;
    options.contentPadding = QMargins(12, 8, 8, 8);
    return new QvInputBox(box, options);
}

/// The hour and minute fields side by side, separated by ":".
QWidget *pickerContent(QvValueDialog<domain::Time> &holder, domain::Time initial)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, qRound(12 * Insets::scale()));
    auto *hour = numberBox(23, initial.hour(), QStringLiteral("TimePickerHour"));
    auto *minute = numberBox(59, initial.minute(), QStringLiteral("TimePickerMinute"));
    const auto update = [&holder, hour, minute] {
        holder.setValue(domain::Time(hour->value(), minute->value()));
    };
    QObject::connect(hour, &QSpinBox::valueChanged, content, update);
    QObject::connect(minute, &QSpinBox::valueChanged, content, update);
    row->addStretch();
    row->addWidget(fieldBox(hour));
    row->addWidget(new QvLabel(QStringLiteral(":"), qvTheme().texts.dialogTitle));
    row->addWidget(fieldBox(minute));
    row->addStretch();
    return content;
}

} // namespace

QCoro::Task<std::optional<domain::Time>> showTimePicker(QPointer<QWidget> context,
                                                        const l10n::AppLocalizations &texts,
                                                        QString title, domain::Time initial)
{
    QvDialogBuilder builder = [&texts, title, initial] {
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
