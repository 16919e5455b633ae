#pragma once

#include "presentation/kit/text_input_formatter.h"

#include <QLineEdit>

namespace orbilume::presentation {

/// A frameless line edit for the kit's fields: every edit by the user runs
/// through the input formatters (with the text before the edit) before the
/// field takes it; `formattedTextEdited` reports the result. The maximum
/// length, where set, refuses input beyond it. With `obscured` the text is
/// hidden behind "•". A field that acts on Return itself keeps the key, so
/// the dialog around it does not confirm as well.
class QvLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit QvLineEdit(QWidget *parent = nullptr);

    void setFormatters(TextInputFormatters formatters);
    void setObscured(bool obscured);
    bool isObscured() const { return echoMode() == QLineEdit::Password; }
    /// Applies the kit's text style and colours of the current theme.
    void applyTheme();

Q_SIGNALS:
    void formattedTextEdited(const QString &text);
    void focusLost();
    void focusGained();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onEdited(const QString &text);

    TextInputFormatters m_formatters;
    TextEditingValue m_last;
};

} // namespace orbilume::presentation
