/*
 * Puts a line edit in an input box and connects its signals to the callbacks in the options. The
 * constructor builds both, and the text and error setters pass straight through to them. The
 * password field adds a toggle button as the box's suffix; whether the text is hidden is kept in
 * the line edit alone, so there is no second flag to keep in step.
 */
#include "presentation/kit/qv_text_input_field.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_suffix_button.h"

#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvTextInputField::QvTextInputField(QvTextFieldOptions options, QWidget *parent)
    : QvTextInputField(std::move(options), QMargins(20, 8, 20, 8), parent)
{}

QvTextInputField::QvTextInputField(QvTextFieldOptions options, QMargins contentPadding,
                                   QWidget *parent)
    : QWidget(parent)
    , m_edit(new QvLineEdit)
{
    m_edit->setPlaceholderText(options.hintText);
    m_edit->setFormatters(options.inputFormatters);
    m_edit->setAlignment(options.textAlign | Qt::AlignVCenter);
    if (options.maxLength) {
        m_edit->setMaxLength(*options.maxLength);
    }
    m_edit->setMinimumHeight(24);
    m_box = new QvInputBox(m_edit, {std::nullopt, contentPadding, std::nullopt});
    m_box->setErrorText(options.errorText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (options.onChanged) {
        connect(m_edit, &QvLineEdit::formattedTextEdited, this,
                [this, changed = options.onChanged](const QString &text) {
                    callControlCallback(this, [&] { changed(text); });
                });
    }
    if (options.onSubmitted) {
        connect(m_edit, &QLineEdit::returnPressed, this, [this, submit = options.onSubmitted] {
            callControlCallback(this, [this, &submit] { submit(m_edit->text()); });
        });
    }
    if (options.autofocus) {
        // Focus waits for the next turn of the event loop, so the caller can first place the field
        // in its window. With m_edit as context, the call is dropped if the edit is destroyed
        // before then.
        QTimer::singleShot(0, m_edit, [edit = m_edit] { edit->setFocus(Qt::OtherFocusReason); });
    }
}

QString QvTextInputField::text() const
{
    return m_edit->text();
}

void QvTextInputField::setText(const QString &text)
{
    m_edit->setText(text);
}

void QvTextInputField::setErrorText(const std::optional<QString> &errorText)
{
    m_box->setErrorText(errorText);
}

QvPasswordInputField::QvPasswordInputField(QvTextFieldOptions options, QWidget *parent)
    : QvTextInputField(std::move(options), parent)
{
    auto *toggle = new QvSuffixButton(QvStandardIcon::visibility);
    toggle->setObjectName(QStringLiteral("QvPasswordVisibilityButton"));
    m_toggle = toggle;
    m_box->setSuffix(toggle);
    connect(toggle, &QAbstractButton::clicked, this, [this] { setObscured(!isObscured()); });
    // Comes last because setObscured() also sets the icon through m_toggle, which has to be
    // assigned by then.
    setObscured(true);
}

bool QvPasswordInputField::isObscured() const
{
    return m_edit->isObscured();
}

void QvPasswordInputField::setObscured(bool obscured)
{
    m_edit->setObscured(obscured);
    // The cast holds because the constructor is the one place that assigns m_toggle, and it stores
    // a QvSuffixButton. The icon shows what a click will do, not the present state.
    static_cast<QvSuffixButton *>(m_toggle)->setIcon(obscured ? QvStandardIcon::visibility
                                                              : QvStandardIcon::visibilityOff);
}

} // namespace orbilume::presentation
