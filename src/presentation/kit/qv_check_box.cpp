/*
 * Draws a check box in three states and wraps it in a clickable button. QvCheckBoxView only
 * paints: setState() remembers the state being left and starts an animation, and paintEvent()
 * blends from the old look to the new one while it runs. QvCheckBox holds the boolean, flips it on
 * a click, passes it to the view and then calls the callback. It also tells the view when to draw
 * the focus ring.
 */
#include "presentation/kit/qv_check_box.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_text_style.h"
#include "presentation/kit/state_overlay.h"
#include "presentation/kit/theme_manager.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace orbilume::presentation {

QvCheckBoxView::QvCheckBoxView(CheckBoxState state, CheckBoxShape shape, QvStandardIcon icon,
                               QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_shape(shape)
    , m_icon(icon)
    , m_change(new QVariantAnimation(this))
{
    // Changes of state blend over 500 ms, fast at first and settling slowly.
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    m_change->setDuration(500);
    // With this curve the value is already 1 - 0.5 * 0.5 * 0.5 = 0.875 after 250 ms.
    m_change->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_change, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_change, &QVariantAnimation::finished, this, [this] { m_previous.reset(); });
    const int side = shape == CheckBoxShape::rectangle ? 30 : 25;
    setFixedSize(side, side);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void QvCheckBoxView::setState(CheckBoxState state)
{
    if (state == m_state) {
        return;
    }
    m_previous = m_state;
    m_state = state;
    if (isVisible()) {
        // Stopping early does not emit finished(), so m_previous, set above, survives the restart.
        // A change in mid-blend starts from the full look of the state being left, not from the
        // colours on screen.
        m_change->stop();
        m_change->start();
    } else {
        // A hidden box has no blend to show; without a previous state paintEvent() draws the new
        // look at once.
        m_previous.reset();
    }
    update();
}

void QvCheckBoxView::setFocusShown(bool shown)
{
    m_focusShown = shown;
    update();
}

QvCheckBoxView::Look QvCheckBoxView::look() const
{
    return lookOf(m_state);
}

// Only the checked look depends on the shape and uses the icon given to the constructor; mixed
// shows a minus in both shapes.
QvCheckBoxView::Look QvCheckBoxView::lookOf(CheckBoxState state) const
{
    const bool dark = qvTheme().isDark();
    const QColor black(Qt::black), white(Qt::white), darkFill = QColor::fromRgba(0xFF2C2C2C);
    switch (state) {
    case CheckBoxState::checked:
        if (m_shape == CheckBoxShape::rectangle) {
            return {dark ? darkFill : black, white, white, m_icon};
        }
        return {dark ? darkFill : white, dark ? white : black, dark ? white : black, m_icon};
    case CheckBoxState::mixed:
        return {dark ? darkFill : black, white, white, QvStandardIcon::minus};
    case CheckBoxState::unchecked: break;
    }
    return {dark ? darkFill : white, Qt::transparent,
            QColor::fromRgba(dark ? 0xFF3C3C3C : 0xFFE5E5E5), QvStandardIcon::close};
}

void QvCheckBoxView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Look l = look();
    qreal iconOpacity = 1.0;
    if (m_previous && m_change->state() == QAbstractAnimation::Running) {
        const qreal t = m_change->currentValue().toDouble();
        const Look from = lookOf(*m_previous);
        l.fill = QvTextStyle::lerp(from.fill, l.fill, t);
        l.border = QvTextStyle::lerp(from.border, l.border, t);
        // Fill and border blend, while the icon is already the new one and fades in with the same
        // value.
        iconOpacity = t;
    }
    // The 2 pixel pen is centred on the path, so an inset of 1 keeps it inside the widget: with a
    // side of 30 the box runs from 1 to 29 and its line from 0 to 30.
    QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_focusShown) {
        // The box gives way to the ring round it, so the ring shows in every state.
        QPainterPath ring;
        if (m_shape == CheckBoxShape::rectangle) {
            ring = roundedShape(rect(), 8, 2);
        } else {
            ring.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        painter.strokePath(ring, QPen(qvTheme().primaryColor, 2));
        // On the 25 pixel circle the ring covers 0 to 2 and the border begins at 4, which leaves a
        // gap of 2 pixels.
        box = QRectF(rect()).adjusted(5, 5, -5, -5);
    }
    QPainterPath shape;
    if (m_shape == CheckBoxShape::rectangle) {
        shape.addRoundedRect(box, m_focusShown ? 4 : 6, m_focusShown ? 4 : 6);
    } else {
        shape.addEllipse(box);
    }
    painter.fillPath(shape, l.fill);
    painter.strokePath(shape, QPen(l.border, 2));
    if (l.iconColor.alpha() > 0) {
        // The pictogram keeps a margin inside the border.
        const int iconSize = m_shape == CheckBoxShape::rectangle ? (m_focusShown ? 16 : 20)
                                                                 : (m_focusShown ? 10 : 14);
        const QPixmap pixmap =
            QvIconRenderer::instance().pixmap(l.icon, iconSize, l.iconColor, devicePixelRatioF());
        painter.setOpacity(iconOpacity);
        // Integer division rounds the offset down on the odd side: (25 - 14) / 2 is 5.
        painter.drawPixmap(QPoint((width() - iconSize) / 2, (height() - iconSize) / 2), pixmap);
    }
}

QvCheckBox::QvCheckBox(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QAbstractButton(parent)
    , m_isChecked(value)
    , m_onChanged(std::move(onChanged))
    , m_view(new QvCheckBoxView(value ? CheckBoxState::checked : CheckBoxState::unchecked))
{
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(30, 30);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The base class is not made checkable here, so m_isChecked holds the value. It and the view
    // change before the callback runs: from false, one click shows the checked look and then calls
    // m_onChanged(true).
    connect(this, &QAbstractButton::clicked, this, [this] {
        m_isChecked = !m_isChecked;
        m_view->setState(m_isChecked ? CheckBoxState::checked : CheckBoxState::unchecked);
        if (m_onChanged) {
            callControlCallback(this, [this] { m_onChanged(m_isChecked); });
        }
    });
}

// QAbstractButton leaves paintEvent() pure virtual, so a body is required; the child view does the
// drawing.
void QvCheckBox::paintEvent(QPaintEvent *) {}

void QvCheckBox::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // Only focus that came from the keyboard is shown, as on the buttons.
    m_view->setFocusShown(window()->testAttribute(Qt::WA_KeyboardFocusChange));
}

void QvCheckBox::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    m_view->setFocusShown(false);
}

} // namespace orbilume::presentation
