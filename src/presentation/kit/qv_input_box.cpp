#include "presentation/kit/qv_input_box.h"

#include "presentation/kit/qv_label.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr int kLabelHeight = 14;
/// A one-line field's height with a suffix button (the padding, like the
/// suffix, is not scaled).
constexpr int kOneLineHeight = 48;
/// What a line edit keeps before its text on its own.
constexpr int kLineEditTextInset = 2;

} // namespace

QvInputBox::QvInputBox(QWidget *editor, Options options, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_options(std::move(options))
    , m_box(new QWidget)
    , m_row(new QHBoxLayout(m_box))
    , m_inner(new QVBoxLayout)
    , m_error(new QvLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_box);
    column->addWidget(m_error);
    m_error->setMaxLines(2);
    m_error->setContentsMargins(12, 0, 12, 0);
    m_error->hide();

    m_row->setContentsMargins(m_options.contentPadding);
    m_row->setSpacing(8);
    m_row->addLayout(m_inner, 1);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Every one-line field is as high as one with a suffix button, the
        // text centred in it, so that fields with and without one line up.
        m_box->setMinimumHeight(kOneLineHeight);
        m_row->setAlignment(m_inner, Qt::AlignVCenter);
        // The line edit keeps 2 px of its own before the text: without them
        // the text starts at the padding, under the floating label.
        line->setTextMargins(-kLineEditTextInset, 0, 0, 0);
    }
    m_inner->setContentsMargins(0, 0, 0, 0);
    m_inner->setSpacing(0);
    if (m_options.label) {
        m_floating = new QvLabel(*m_options.label);
        m_floating->setFixedHeight(kLabelHeight);
        m_inner->addWidget(m_floating);
    }
    m_inner->addWidget(editor);
    editor->installEventFilter(this);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        m_hint = line->placeholderText();
        connect(line, &QLineEdit::textChanged, this, &QvInputBox::refresh);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor)) {
        m_hint = plain->placeholderText();
        connect(plain, &QPlainTextEdit::textChanged, this, &QvInputBox::refresh);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &QvInputBox::refresh);
    refresh();
}

void QvInputBox::setErrorText(const std::optional<QString> &errorText)
{
    m_errorText = errorText;
    refresh();
}

void QvInputBox::setSuffix(QWidget *suffix)
{
    if (m_suffix) {
        m_suffix->hide();
        m_suffix->deleteLater();
    }
    m_suffix = suffix;
    if (suffix) {
        m_row->addWidget(suffix, 0, Qt::AlignVCenter);
    }
}

void QvInputBox::setRestingBorder(std::optional<QColor> color)
{
    m_options.restingBorder = std::move(color);
    update();
}

QString QvInputBox::editorText() const
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
        return line->text();
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor)) {
        return plain->toPlainText();
    }
    return {};
}

void QvInputBox::setPlaceholder(const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(m_editor)) {
        line->setPlaceholderText(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(m_editor)) {
        plain->setPlaceholderText(text);
    }
}

bool QvInputBox::labelFloats() const
{
    return m_floating && (!editorText().isEmpty() || m_editor->hasFocus());
}

void QvInputBox::refresh()
{
    const QvThemeData &theme = qvTheme();
    if (m_floating) {
        // At rest the label stands where the text goes; the space it leaves
        // above is split above and below, so the field keeps its height.
        const bool floats = labelFloats();
        m_floating->setStyle(theme.texts.floatingLabel);
        m_floating->setVisible(floats);
        setPlaceholder(floats ? m_hint : *m_options.label);
        const int half = floats ? 0 : kLabelHeight / 2;
        m_row->setContentsMargins(m_options.contentPadding + QMargins(0, half, 0, half));
    }
    m_error->setVisible(m_errorText.has_value());
    if (m_errorText) {
        m_error->setText(*m_errorText);
        m_error->setStyle(theme.texts.caption.withColor(theme.colorScheme.error));
    }
    update();
}

QRect QvInputBox::boxRect() const
{
    return m_box->geometry();
}

void QvInputBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QvThemeData &theme = qvTheme();
    const QRectF box = boxRect();
    painter.fillPath(roundedShape(box, 6), theme.secondaryHeaderColor);
    if (m_errorText) {
        painter.strokePath(roundedShape(box, 6, 2), QPen(theme.colorScheme.error, 2));
    } else if (m_editor->hasFocus()) {
        painter.strokePath(roundedShape(box, 6, 2), QPen(theme.primaryColor, 2));
    } else if (m_options.restingBorder) {
        painter.strokePath(roundedShape(box, 6, 1), QPen(*m_options.restingBorder, 1));
    }
}

bool QvInputBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refresh();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orbilume::presentation
