#include "presentation/kit/qv_button.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

QvButton::QvButton(const QString &text, Action onPressed, bool isLoading, bool isActive,
                   QWidget *parent)
    : QAbstractButton(parent)
    , m_onPressed(std::move(onPressed))
    , m_isLoading(isLoading)
    , m_isActive(isActive)
    , m_label(new QvLabel(text))
    , m_shimmer(new QvShimmer(m_label))
{
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label->setObjectName(QStringLiteral("QvButtonText"));
    m_label->setScaleDown(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shimmer->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_shimmer);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed && !m_isLoading) {
            callControlCallback(this, [this] { m_onPressed(); });
        }
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &QvButton::refresh);
}

void QvButton::setOnPressed(Action onPressed)
{
    m_onPressed = std::move(onPressed);
    refresh();
}

void QvButton::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    refresh();
}

void QvButton::setActive(bool isActive)
{
    m_isActive = isActive;
    refresh();
}

QvButtonStyle QvButton::currentStyle() const
{
    return m_isActive ? activeButtonStyle(qvTheme()) : buttonStyle(qvTheme());
}

QColor QvButton::backgroundColor() const
{
    const QvButtonStyle style = currentStyle();
    return isEnabled() ? style.background : style.disabledBackground;
}

QColor QvButton::textColor() const
{
    const QvButtonStyle style = currentStyle();
    return isEnabled() ? style.text : style.disabledText;
}

QMargins QvButton::padding() const
{
    const int horizontal = QvResponsive::isPhone(this) ? 25 : 35;
    return {horizontal, 15, horizontal, 15};
}

void QvButton::refresh()
{
    setEnabled(m_onPressed && !m_isLoading);
    layout()->setContentsMargins(padding());
    m_label->setStyle(currentStyle().label);
    m_label->setColor(textColor());
    m_shimmer->setLoading(m_isLoading);
    updateGeometry();
    update();
}

QSize QvButton::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    const QMargins p = padding();
    return {label.width() + p.left() + p.right(), label.height() + p.top() + p.bottom()};
}

QSize QvButton::minimumSizeHint() const
{
    const QMargins p = padding();
    return {p.left() + p.right(), sizeHint().height()};
}

void QvButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QvButtonStyle style = currentStyle();
    const QPainterPath shape = roundedShape(rect(), 6, style.outlined ? 1 : 0);
    painter.fillPath(shape, backgroundColor());
    if (style.outlined) {
        painter.strokePath(shape, QPen(style.text, 1));
    }
    paintStateOverlay(painter, shape, textColor(), *this);
}

void QvButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_label->setColor(textColor());
    }
    QAbstractButton::changeEvent(event);
}

void QvButton::resizeEvent(QResizeEvent *event)
{
    // The device class may have changed with the window.
    layout()->setContentsMargins(padding());
    QAbstractButton::resizeEvent(event);
}

void QvButton::enterEvent(QEnterEvent *event)
{
    update();
    QAbstractButton::enterEvent(event);
}

void QvButton::leaveEvent(QEvent *event)
{
    update();
    QAbstractButton::leaveEvent(event);
}

QvButtonStyle QvFilledButton::buttonStyle(const QvThemeData &theme) const
{
    const QvColorExtension &c = theme.colors;
    return {c.onButtonFill,
            c.buttonFill,
            c.onButtonFillDisabled,
            c.buttonFillDisabled,
            theme.texts.filledButtonLabel,
            false};
}

QvButtonStyle QvFilledButton::activeButtonStyle(const QvThemeData &theme) const
{
    const QvColorExtension &c = theme.colors;
    if (hasAction()) {
        return {c.buttonFill,
                c.activeButtonFill,
                c.onButtonFillDisabled,
                c.buttonFillDisabled,
                theme.texts.filledButtonLabel,
                false};
    }
    return {c.buttonFillDisabled,
            c.onButtonFillDisabled,
            c.onButtonFillDisabled,
            c.buttonFillDisabled,
            theme.texts.filledButtonLabelNoAction,
            false};
}

QvButtonStyle QvTonalButton::buttonStyle(const QvThemeData &theme) const
{
    const QvColorExtension &c = theme.colors;
    return {c.onButtonFill,
            c.buttonFill,
            c.onButtonFillDisabled,
            c.buttonFillDisabled,
            theme.texts.tonalButtonLabel,
            false};
}

QvButtonStyle QvTonalButton::activeButtonStyle(const QvThemeData &theme) const
{
    const QvColorExtension &c = theme.colors;
    if (hasAction()) {
        return {c.onActiveTonalFill,
                c.activeTonalFill,
                c.onActiveTonalFillDisabled,
                c.activeTonalFillDisabled,
                theme.texts.activeTonalButtonLabel,
                false};
    }
    return {c.activeTonalFillDisabled,
            c.onActiveTonalFillDisabled,
            c.onActiveTonalFillDisabled,
            c.activeTonalFillDisabled,
            theme.texts.activeTonalButtonLabelNoAction,
            false};
}

QvButtonStyle QvOutlineButton::buttonStyle(const QvThemeData &theme) const
{
    const QvColorExtension &c = theme.colors;
    return {c.outlineButtonContent,         c.outlineButtonFill,
            c.outlineButtonContentDisabled, c.outlineButtonFillDisabled,
            theme.texts.outlineButtonLabel, true};
}

} // namespace orbilume::presentation
