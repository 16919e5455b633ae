/*
 * Draws a rounded text button whose colours and label style follow from its variant, whether it is
 * active, whether it has an action and whether it is enabled. The setters store a value and call
 * refresh(), as a theme change does; it sets the enabled state, padding, label and shimmer and
 * asks for a repaint. currentStyle() looks the variant's names up in the present theme on each
 * call, so the button stores no colours of its own. The text is drawn by a child label inside the
 * shimmer, above what paintEvent() paints.
 */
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

/// One style of a variant, as the names of its theme colours and label style.
struct QvButtonStyleNames
{
    // Pointers to members, not colours: currentStyle() applies them to the theme in force, so the
    // constants below stay right after a theme change.
    QColor QvColorExtension::*text;
    QColor QvColorExtension::*background;
    QColor QvColorExtension::*disabledText;
    QColor QvColorExtension::*disabledBackground;
    QvTextStyle QvTextExtension::*label;
};

/// What sets a variant apart: its normal style, its active style with and
/// without an action, and its border.
struct QvButtonVariant
{
    QvButtonStyleNames normal;
    QvButtonStyleNames active;
    QvButtonStyleNames activeWithoutAction;
    bool outlined = false;
};

namespace {

using C = QvColorExtension;
using T = QvTextExtension;

// Both active rows have the same disabled colours, and a button without an action is disabled.
// What tells them apart then is the label: an active button that is loading keeps
// filledButtonLabel, one without an action gets filledButtonLabelNoAction.
const QvButtonVariant kFilled{
    .normal = {&C::onButtonFill, &C::buttonFill, &C::onButtonFillDisabled, &C::buttonFillDisabled,
               &T::filledButtonLabel},
    .active = {&C::buttonFill, &C::activeButtonFill, &C::onButtonFillDisabled,
               &C::buttonFillDisabled, &T::filledButtonLabel},
    .activeWithoutAction = {&C::buttonFillDisabled, &C::onButtonFillDisabled,
                            &C::onButtonFillDisabled, &C::buttonFillDisabled,
                            &T::filledButtonLabelNoAction},
};

const QvButtonVariant kTonal{
    .normal = {&C::onButtonFill, &C::buttonFill, &C::onButtonFillDisabled, &C::buttonFillDisabled,
               &T::tonalButtonLabel},
    .active = {&C::onActiveTonalFill, &C::activeTonalFill, &C::onActiveTonalFillDisabled,
               &C::activeTonalFillDisabled, &T::activeTonalButtonLabel},
    .activeWithoutAction = {&C::activeTonalFillDisabled, &C::onActiveTonalFillDisabled,
                            &C::onActiveTonalFillDisabled, &C::activeTonalFillDisabled,
                            &T::activeTonalButtonLabelNoAction},
};

// Its active style is its normal one.
constexpr QvButtonStyleNames kOutlineStyle{&C::outlineButtonContent, &C::outlineButtonFill,
                                           &C::outlineButtonContentDisabled,
                                           &C::outlineButtonFillDisabled, &T::outlineButtonLabel};
const QvButtonVariant kOutline{
    .normal = kOutlineStyle,
    .active = kOutlineStyle,
    .activeWithoutAction = kOutlineStyle,
    .outlined = true,
};

} // namespace

QvButton::QvButton(const QString &text, Action onPressed, bool isLoading, bool isActive,
                   const QvButtonVariant &variant, QWidget *parent)
    : QAbstractButton(parent)
    , m_variant(variant)
    , m_onPressed(std::move(onPressed))
    , m_isLoading(isLoading)
    , m_isActive(isActive)
    , m_label(new QvLabel(text))
    , m_shimmer(new QvShimmer(m_label))
{
    // paintEvent() does not draw this text; the base class uses it for accessibility and for a
    // shortcut marked with &.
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
        // setEnabled() is public, so a click does not prove that there is an action, and calling
        // an empty std::function would throw.
        if (m_onPressed && !m_isLoading) {
            callControlCallback(this, [this] { m_onPressed(); });
        }
    });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &QvButton::refresh);
    // Comes last, because refresh() uses the layout, the label and the shimmer.
    refresh();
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
    // The active rows follow the action the button was given, not its loading.
    const QvButtonStyleNames &names = !m_isActive   ? m_variant.normal
                                      : hasAction() ? m_variant.active
                                                    : m_variant.activeWithoutAction;
    const QvThemeData &theme = qvTheme();
    return {theme.colors.*names.text,         theme.colors.*names.background,
            theme.colors.*names.disabledText, theme.colors.*names.disabledBackground,
            theme.texts.*names.label,         m_variant.outlined};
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
    // The enabled state belongs to this method: a value set from outside lasts until the next
    // setter call or theme change. With an action and loading on, the button is disabled;
    // setLoading(false) enables it again.
    setEnabled(m_onPressed && !m_isLoading);
    layout()->setContentsMargins(padding());
    m_label->setStyle(currentStyle().label);
    m_label->setColor(textColor());
    m_shimmer->setLoading(m_isLoading);
    updateGeometry();
    update();
}

// A label of 100 x 20 gives 150 x 50 on a phone and 170 x 50 elsewhere.
QSize QvButton::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    const QMargins p = padding();
    return {label.width() + p.left() + p.right(), label.height() + p.top() + p.bottom()};
}

// Leaves out the label's width, so a layout can squeeze the button down to its side padding, 50 or
// 70 pixels, while the label scales down. The height is not reduced.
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
        // Stroked after the fill, which would otherwise cover the inner half of the line. The
        // border keeps the enabled text colour even on a disabled button.
        painter.strokePath(shape, QPen(style.text, 1));
    }
    paintStateOverlay(painter, shape, textColor(), *this);
}

void QvButton::changeEvent(QEvent *event)
{
    // This also arrives when a parent is enabled or disabled, which does not go through refresh();
    // without it the label would keep its old colour.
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

// The subclasses only choose a variant. The base keeps it by reference, so it must outlive the
// button, as the constants above do.
QvFilledButton::QvFilledButton(const QString &text, Action onPressed, bool isLoading, bool isActive,
                               QWidget *parent)
    : QvButton(text, std::move(onPressed), isLoading, isActive, kFilled, parent)
{}

QvTonalButton::QvTonalButton(const QString &text, Action onPressed, bool isLoading, bool isActive,
                             QWidget *parent)
    : QvButton(text, std::move(onPressed), isLoading, isActive, kTonal, parent)
{}

QvOutlineButton::QvOutlineButton(const QString &text, Action onPressed, bool isLoading,
                                 bool isActive, QWidget *parent)
    : QvButton(text, std::move(onPressed), isLoading, isActive, kOutline, parent)
{}

} // namespace orbilume::presentation
