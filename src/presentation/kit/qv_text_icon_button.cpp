/*
 * Lays out an optional icon or widget and an optional title in a row, and turns a click into the
 * callback given at construction. Whether that callback is set decides both the enabled state,
 * fixed in the constructor, and the colours that refresh() picks. refresh() runs once at the end
 * of construction and again on each theme change.
 */
#include "presentation/kit/qv_text_icon_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_app_icon.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

QvTextIconButton::QvTextIconButton(const std::optional<QString> &text, std::optional<AppIcons> icon,
                                   std::function<void()> onTap,
                                   std::optional<QvTextStyle> textStyle, QWidget *iconWidget,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_onTap(std::move(onTap))
    , m_textStyle(std::move(textStyle))
    , m_row(new QHBoxLayout(this))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A disabled button emits no clicked() for user input, so a button without a callback does not
    // react to mouse or keyboard.
    setEnabled(static_cast<bool>(m_onTap));
    const int padding = Insets::px(Insets::med());
    m_row->setContentsMargins(padding, padding, padding, padding);
    m_row->setSpacing(Insets::px(Insets::sm()));
    if (icon) {
        m_icon = new QvAppIcon(*icon);
        // Presses on the icon go to the button behind it, so icon and title act as one target. A
        // caller's iconWidget gets no such flag and can handle the mouse itself.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_row->addWidget(m_icon);
    } else if (iconWidget) {
        m_iconWidget = iconWidget;
        m_row->addWidget(iconWidget);
    }
    if (text) {
        m_title = new QvLabel(*text);
        m_title->setObjectName(QStringLiteral("QvTextIconButtonTitle"));
        m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_row->addWidget(m_title);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            callControlCallback(this, [this] { m_onTap(); });
        }
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &QvTextIconButton::refresh);
    // Virtual calls made during construction stay in this class, so a subclass that overrides
    // titleStyle() has to call refresh() in its own constructor for its style to show.
    refresh();
}

void QvTextIconButton::replaceIconWidget(QWidget *iconWidget)
{
    if (m_iconWidget) {
        // replaceWidget() returns the old layout item, which now belongs to the caller; deleting
        // it leaves the old widget itself alive.
        delete m_row->replaceWidget(m_iconWidget, iconWidget);
        // The old one may be reporting a tap right now.
        m_iconWidget->hide();
        m_iconWidget->deleteLater();
    } else {
        // Index 0 keeps the widget in front of the title.
        m_row->insertWidget(0, iconWidget);
    }
    m_iconWidget = iconWidget;
}

void QvTextIconButton::refresh()
{
    const QvThemeData &theme = qvTheme();
    const bool enabled = static_cast<bool>(m_onTap);
    if (m_icon) {
        m_icon->setColor(enabled ? theme.primaryColor : theme.colors.muted);
    }
    if (m_title) {
        m_title->setStyle(titleStyle(theme));
        m_title->setColor(enabled ? QColor() : theme.colors.muted);
    }
    update();
}

QvTextStyle QvTextIconButton::titleStyle(const QvThemeData &theme) const
{
    return m_textStyle.value_or(theme.texts.body);
}

QSize QvTextIconButton::sizeHint() const
{
    // With the Fixed size policy this hint, margins and spacing included, is the size a
    // surrounding layout gives the button.
    return m_row->sizeHint();
}

void QvTextIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintStateOverlay(painter, roundedShape(rect(), 6), qvTheme().primaryColor, *this);
}

void QvTextIconButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void QvTextIconButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace orbilume::presentation
