/*
 * Implements an on/off switch whose state belongs to its owner. A click goes to nextCheckState(),
 * which passes the flipped value to the callback and leaves the switch as it is; it moves only
 * when the owner calls setValue(). That call does not run the callback, so an owner may answer
 * from inside it without causing a loop. The outer widget wraps the drawn control in a shimmer and
 * forwards to the two.
 */
#include "presentation/kit/qv_toggle_switch.h"

#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orbilume::presentation {

namespace {

// The track and thumb of the switch, drawn from the theme.
class SwitchControl : public QAbstractButton
{
public:
    SwitchControl(bool value, std::function<void(bool)> onChanged)
        : m_onChanged(std::move(onChanged))
    {
        setCheckable(true);
        setChecked(value);
        // The switch can be reached with the Tab key, but a click does not take the focus away
        // from another field.
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
        setFixedSize(52, 36);
        // Tests the member, since the parameter has been moved from by now.
        setEnabled(static_cast<bool>(m_onChanged));
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
                qOverload<>(&QWidget::update));
    }

protected:
    // The parent decides: a tap only reports the wish.
    void nextCheckState() override
    {
        // The base class would flip the checked state here. Leaving that out means a change the
        // owner refuses needs no undoing.
        if (m_onChanged) {
            callControlCallback(this, [this] { m_onChanged(!isChecked()); });
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QvThemeData &theme = qvTheme();
        const bool on = isChecked();
        const QColor active = theme.colors.success;
        QColor track =
            on ? active : (theme.isDark() ? QColor(255, 255, 255, 77) : QColor(0, 0, 0, 56));
        // The off colours already carry their own alpha. Only the track's copy is made half
        // transparent, so the thumb keeps the full colour.
        if (on) {
            track.setAlphaF(0.5);
        }
        const QColor thumb =
            on ? active : (theme.isDark() ? QColor(0xFFBDBDBD) : QColor(0xFFFAFAFA));
        // In the 52 x 36 control the track spans x from 8 to 44, which puts the thumb's centre at
        // 15 when off and at 37 when on.
        const QRectF trackRect((width() - 36) / 2.0, (height() - 14) / 2.0, 36, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(track);
        painter.drawRoundedRect(trackRect, 7, 7);
        const QPointF centre(on ? trackRect.right() - 7 : trackRect.left() + 7, height() / 2.0);
        if (underMouse() && isEnabled()) {
            QColor halo = on ? active : theme.primaryColor;
            halo.setAlphaF(0.08);
            painter.setBrush(halo);
            painter.drawEllipse(centre, 17, 17);
        }
        // A slightly larger disc one pixel lower serves as the shadow; it has to be drawn before
        // the thumb that covers it.
        painter.setBrush(QColor(0, 0, 0, 40));
        painter.drawEllipse(centre + QPointF(0, 1), 10.5, 10.5);
        painter.setBrush(thumb);
        painter.drawEllipse(centre, 10, 10);
    }

    bool event(QEvent *e) override
    {
        // The halo depends on underMouse(), so entering and leaving need a repaint. The event
        // still goes on to the base class, which handles the clicks.
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            update();
        }
        return QAbstractButton::event(e);
    }

private:
    std::function<void(bool)> m_onChanged;
};

} // namespace

// The shimmer is built around m_switch, so m_switch must stay declared before m_shimmer: members
// are initialised in the order of declaration.
QvToggleSwitch::QvToggleSwitch(bool value, std::function<void(bool)> onChanged, bool isLoading,
                               QWidget *parent)
    : QWidget(parent)
    , m_switch(new SwitchControl(value, std::move(onChanged)))
    , m_shimmer(new QvShimmer(m_switch, isLoading))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shimmer);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Gives the value last set, not one that was reported to the callback and is still unanswered.
bool QvToggleSwitch::value() const
{
    return m_switch->isChecked();
}

void QvToggleSwitch::setValue(bool value)
{
    m_switch->setChecked(value);
}

void QvToggleSwitch::setLoading(bool isLoading)
{
    m_shimmer->setLoading(isLoading);
}

} // namespace orbilume::presentation
