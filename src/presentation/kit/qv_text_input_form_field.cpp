/*
 * Provides two boxed form fields, one for typing and a read-only one that opens a choice. The
 * first picks its editor once, in the constructor: a line edit, or a plain text editor that grows
 * with its text. Exactly one of m_line and m_plain is therefore set, and text() and setText()
 * branch on it. The selection field uses its line edit just to show the value, handles the mouse
 * release itself, and derives its border from whether that value is empty.
 */
#include "presentation/kit/qv_text_input_form_field.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Makes a frameless editor whose height follows its text. One handler, fit, sets the height after
// each text change; the other, applyTheme, sets font and colours and then calls fit, because the
// line height depends on the font. Both connections use the editor as context and end with it.
QPlainTextEdit *makePlainEditor(int minLines)
{
    auto *plain = new QPlainTextEdit;
    plain->setFrameShape(QFrame::NoFrame);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->document()->setDocumentMargin(0);
    const auto fit = [plain, minLines] {
        const QFontMetrics metrics(plain->font());
        // With minLines 3, one line of text still gives 3 lines and five lines give 5; at a line
        // spacing of 20 px the heights are 64 and 104 px.
        const int lines = qMax(minLines, plain->document()->lineCount());
        plain->setFixedHeight(lines * metrics.lineSpacing() + 4);
    };
    QObject::connect(plain, &QPlainTextEdit::textChanged, plain, fit);
    const auto applyTheme = [plain, fit] {
        const QvThemeData &theme = qvTheme();
        plain->setFont(theme.texts.formFieldText.font());
        QPalette p = plain->palette();
        // A transparent base lets the background behind the editor show through.
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, theme.texts.formFieldText.color);
        p.setColor(QPalette::PlaceholderText, theme.hintColor);
        plain->setPalette(p);
        fit();
    };
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, plain, applyTheme);
    applyTheme();
    return plain;
}

} // namespace

QvTextInputFormField::QvTextInputFormField(Options options, QWidget *parent)
    : QWidget(parent)
{
    QWidget *editor = nullptr;
    // An empty maxLines compares unequal to 1, so std::nullopt leads to the multi-line editor, as
    // does any other number.
    if (options.maxLines == 1) {
        m_line = new QvLineEdit;
        m_line->setMinimumHeight(24);
        editor = m_line;
        if (options.onChanged) {
            connect(m_line, &QvLineEdit::formattedTextEdited, this, options.onChanged);
        }
        if (options.onFieldSubmitted) {
            connect(m_line, &QLineEdit::returnPressed, this,
                    [this, submit = options.onFieldSubmitted] { submit(m_line->text()); });
        }
    } else {
        m_plain = makePlainEditor(options.minLines);
        // Tab moves on to the next widget instead of inserting a tab character.
        m_plain->setTabChangesFocus(true);
        editor = m_plain;
        if (options.onChanged) {
            // textChanged carries no text, so it is read from the editor. The signal also fires
            // when setText() replaces the content, so onChanged has to cope with changes the user
            // did not type.
            connect(m_plain, &QPlainTextEdit::textChanged, this,
                    [this, changed = options.onChanged] { changed(m_plain->toPlainText()); });
        }
    }
    // Without a label no slot is kept above the text: the field is boxed like
    // the kit's plain text field, its text centred.
    if (options.label.isEmpty()) {
        m_box = new QvInputBox(editor, {std::nullopt, QMargins(20, 8, 20, 8), std::nullopt});
    } else {
        m_box = new QvInputBox(editor, {options.label, QMargins(20, 12, 20, 12), std::nullopt});
    }
    m_box->setErrorText(options.errorText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (options.autofocus) {
        QTimer::singleShot(0, editor, [editor] { editor->setFocus(Qt::OtherFocusReason); });
    }
}

QString QvTextInputFormField::text() const
{
    // m_plain is non-null whenever m_line is null, so no further check is needed.
    return m_line ? m_line->text() : m_plain->toPlainText();
}

void QvTextInputFormField::setText(const QString &text)
{
    if (m_line) {
        m_line->setText(text);
    } else {
        m_plain->setPlainText(text);
    }
}

void QvTextInputFormField::setErrorText(const std::optional<QString> &errorText)
{
    m_box->setErrorText(errorText);
}

QvSelectionFormField::QvSelectionFormField(const QString &label, const QString &valueText,
                                           std::function<void()> onTap, AppIcons icon,
                                           QWidget *parent)
    : QWidget(parent)
    , m_line(new QvLineEdit)
    , m_onTap(std::move(onTap))
{
    m_line->setReadOnly(true);
    m_line->setFocusPolicy(Qt::NoFocus);
    m_line->setText(valueText);
    m_line->setMinimumHeight(24);
    // Lets presses on the value text go to the widget behind, as does the same flag on the icon
    // below, so that the tap can end in this class's mouseReleaseEvent().
    m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box =
        new QvInputBox(m_line, {label, QMargins(20, 8, Insets::px(Insets::lg()), 8), std::nullopt});
    auto *iconView = new QvAppIcon(icon);
    iconView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_box->setSuffix(iconView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &QvSelectionFormField::refresh);
    refresh();
}

void QvSelectionFormField::setValueText(const QString &valueText)
{
    m_line->setText(valueText);
    // The border depends on whether the text is empty, so it has to be worked out again after each
    // new value.
    refresh();
}

void QvSelectionFormField::refresh()
{
    const QvColorExtension &colors = qvTheme().colors;
    // Empty text counts as no choice. The colours are read afresh on each call, which is why a
    // theme change runs this too.
    m_box->setRestingBorder(m_line->text().isEmpty() ? colors.tileBorder : colors.selectedBorder);
    m_box->refresh();
}

void QvSelectionFormField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap) {
        callControlCallback(this, [this] { m_onTap(); });
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace orbilume::presentation
