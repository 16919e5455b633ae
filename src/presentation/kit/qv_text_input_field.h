#pragma once

#include "presentation/kit/text_input_formatter.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace orbilume::presentation {

class QvInputBox;
class QvLineEdit;

/// What the plain fields are given.
struct QvTextFieldOptions
{
    std::optional<int> maxLength;
    QString hintText;
    std::optional<QString> errorText;
    TextInputFormatters inputFormatters;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
    bool autofocus = false;
    Qt::Alignment textAlign = Qt::AlignLeft;
};

/// The plain single-line field: one line of text on the filled background,
/// with the hint, the error text and the input formatters it is given.
class QvTextInputField : public QWidget
{
    Q_OBJECT

public:
    explicit QvTextInputField(QvTextFieldOptions options, QWidget *parent = nullptr);

    QvLineEdit *lineEdit() const { return m_edit; }
    QvInputBox *box() const { return m_box; }
    QString text() const;
    void setText(const QString &text);
    void setErrorText(const std::optional<QString> &errorText);

protected:
    QvTextInputField(QvTextFieldOptions options, QMargins contentPadding, QWidget *parent);

    QvLineEdit *m_edit;
    QvInputBox *m_box;
};

/// The password field: its text hidden behind "•" until the visibility
/// button at its end shows it.
class QvPasswordInputField : public QvTextInputField
{
    Q_OBJECT

public:
    explicit QvPasswordInputField(QvTextFieldOptions options, QWidget *parent = nullptr);

    bool isObscured() const;
    /// The button that shows and hides the text.
    QWidget *visibilityButton() const { return m_toggle; }

private:
    void setObscured(bool obscured);
    QWidget *m_toggle;
};

} // namespace orbilume::presentation
