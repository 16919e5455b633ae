/*
 * Runs what the user types through the formatter list and puts the result back in the field. An
 * edit arrives at onEdited, which hands the formatters the remembered value m_last together with
 * the new text and cursor, then reports the outcome. Text set by code emits textChanged but not
 * textEdited, so it skips the formatters and just updates m_last. Focus changes go out as signals,
 * and a theme change sets the font and palette anew.
 */
#include "presentation/kit/qv_line_edit.h"

#include "presentation/kit/theme_manager.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QProxyStyle>

namespace orbilume::presentation {

namespace {

// Hides passwords behind "•" (the platform styles differ in their character).
class BulletPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // The hint's result is a Unicode code point, and 0x2022 is the bullet. Other hints go on
        // to the proxied style.
        if (hint == SH_LineEdit_PasswordCharacter) {
            return 0x2022;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *bulletPasswordStyle()
{
    static QStyle *style = new BulletPasswordStyle; // shared by every field, for the whole run
    return style;
}

} // namespace

QvLineEdit::QvLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // setStyle does not take ownership, so one style object can serve many fields and no field
    // deletes it.
    setStyle(bulletPasswordStyle());
    connect(this, &QLineEdit::textEdited, this, &QvLineEdit::onEdited);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_last = {text, cursorPosition()};
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &QvLineEdit::applyTheme);
    applyTheme();
}

void QvLineEdit::setFormatters(TextInputFormatters formatters)
{
    m_formatters = std::move(formatters);
}

void QvLineEdit::setObscured(bool obscured)
{
    setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

void QvLineEdit::applyTheme()
{
    const QvThemeData &theme = qvTheme();
    setFont(theme.texts.formFieldText.font());
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, theme.texts.formFieldText.color);
    p.setColor(QPalette::PlaceholderText, theme.hintColor);
    p.setColor(QPalette::Highlight, theme.isDark() ? QColor(0xFF3C3C3C) : theme.selectionColor);
    p.setColor(QPalette::HighlightedText, theme.texts.formFieldText.color);
    setPalette(p);
}

// setText emits textChanged, not textEdited, so this does not call itself. It also moves the
// cursor to the end, hence the cursor is placed afterwards.
void QvLineEdit::onEdited(const QString &text)
{
    const TextEditingValue formatted =
        applyFormatters(m_formatters, m_last, {text, cursorPosition()});
    if (formatted.text != text) {
        setText(formatted.text);
    }
    setCursorPosition(formatted.cursor);
    m_last = formatted;
    Q_EMIT formattedTextEdited(formatted.text);
}

void QvLineEdit::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The base class leaves Return ignored after emitting returnPressed, so accept() has to come
    // after it. With nothing connected, the key still goes on to the parent.
    if (enter && isSignalConnected(QMetaMethod::fromSignal(&QLineEdit::returnPressed))) {
        event->accept();
    }
}

void QvLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT focusGained();
}

void QvLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT focusLost();
}

} // namespace orbilume::presentation
