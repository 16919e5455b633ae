/*
 * Sets up a centred text field for whole numbers. The factory turns the arguments into the base
 * class's options, builds the field and then connects focusLost, so leaving the field submits. The
 * constructor is private, which makes the factory the way in and keeps that connection from being
 * forgotten.
 */
#include "presentation/kit/qv_number_input_field.h"

#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"

namespace orbilume::presentation {

// The result belongs to `parent`; without one the caller has to delete it.
QvNumberInputField *
QvNumberInputField::withInteger(const QString &hintText,
                                std::function<void(const QString &)> onSubmitted, int min, int max,
                                Options options, QWidget *parent)
{
    QvTextFieldOptions field;
    field.hintText = hintText;
    field.maxLength = options.maxLength;
    field.textAlign = Qt::AlignHCenter;
    // Copied, not moved, since the focusLost handler below needs the same callback.
    field.onSubmitted = onSubmitted;
    field.onChanged = options.onChanged;
    // A field that may not take the focus does not ask for it at the start either.
    field.autofocus = options.autofocus && options.canRequestFocus;
    field.inputFormatters = {InputFormatters::digitsFormatter(),
                             std::make_shared<const LimitRangeTextInputFormatter>(min, max, 0)};
    auto *result = new QvNumberInputField(std::move(field), options, parent);
    // Leaving the field submits what it holds.
    connect(result->lineEdit(), &QvLineEdit::focusLost, result, [result, onSubmitted] {
        if (onSubmitted) {
            onSubmitted(result->text());
        }
    });
    return result;
}

QvNumberInputField::QvNumberInputField(QvTextFieldOptions fieldOptions, const Options &options,
                                       QWidget *parent)
    : QvTextInputField(std::move(fieldOptions),
                       QMargins(Insets::px(Insets::sm()), Insets::px(Insets::sm()),
                                Insets::px(Insets::sm()), Insets::px(Insets::sm())),
                       parent)
{
    m_edit->setReadOnly(options.readOnly);
    // NoFocus keeps both Tab and a click from focusing the edit.
    if (!options.canRequestFocus) {
        m_edit->setFocusPolicy(Qt::NoFocus);
    }
}

} // namespace orbilume::presentation
