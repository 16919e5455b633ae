/*
 * Lets the user set one level, a brightness or a colour temperature, and reports it to a callback
 * without flooding it. A change of the track reaches moved(), which rounds it to the step and
 * shows it; send() follows at once when a drag is released, or after a pause for keys and wheel.
 * From sending until the groups have updated, and while loading, the slider can be blocked: the
 * track drops input and the shimmer runs. State is kept in the members, and render() copies it to
 * the widgets.
 */
#include "presentation/kit/qv_light_parameter_slider.h"

#include "application/utils/qv_opacity.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/control_callback.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orbilume::presentation {

namespace {

constexpr core::Milliseconds kReportDelay{10};
// Arrow keys and wheel turns come in bursts; the level is sent once the
// burst has ended.
constexpr core::Milliseconds kSettleDelay{300};
// A change the gateway refuses before the groups start updating would leave
// the slider blocked for good; after this long it takes input again.
constexpr core::Milliseconds kWaitLimit{10000};

// The colour-temperature track, warm to cold.
constexpr QRgb kWarmTrackColour = 0xFFFC9027;
constexpr QRgb kNeutralTrackColour = 0xFFE1E1E1;
constexpr QRgb kColdTrackColour = 0xFF209FFF;

QString rgba(QColor colour, qreal opacity)
{
    // The opacity multiplies the alpha the colour already has. It is written on a scale of 0 to
    // 255, so an opaque colour at 0.4 gets 102.
    colour.setAlphaF(colour.alphaF() * opacity);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

QString gradientGroove(qreal opacity)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:0.5 %2, "
                          "stop:1 %3)")
        .arg(rgba(QColor::fromRgba(kWarmTrackColour), opacity),
             rgba(QColor::fromRgba(kNeutralTrackColour), opacity),
             rgba(QColor::fromRgba(kColdTrackColour), opacity));
}

QString trackStyle(bool gradient)
{
    const auto &theme = qvTheme();
    const qreal disabled = application::opacityValue(application::QvOpacity::inactive);
    const QString groove = gradient ? gradientGroove(1.0) : theme.colors.muted.name();
    const QString disabledGroove =
        gradient ? gradientGroove(disabled) : rgba(theme.colors.muted, disabled);
    // The part before the thumb is drawn over the groove, so it has to be transparent for the warm
    // end of the gradient to show.
    const QString subPage = gradient ? QStringLiteral("transparent") : theme.primaryColor.name();
    // The thumb is 18 px high on a 6 px groove; the margin of -6 px lets it stand out equally
    // above and below (6 + 2 * 6 = 18).
    return QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; "
                          "background: %1; }"
                          "QSlider::groove:horizontal:disabled { background: %2; }"
                          "QSlider::sub-page:horizontal { border-radius: 3px; background: %3; }"
                          "QSlider::sub-page:horizontal:disabled { background: %4; }"
                          "QSlider::handle:horizontal { width: 18px; height: 18px; "
                          "margin: -6px 0; border-radius: 9px; background: %5; }"
                          "QSlider::handle:horizontal:disabled { background: %6; }")
        .arg(groove, disabledGroove, subPage,
             gradient ? subPage : rgba(theme.primaryColor, disabled), theme.primaryColor.name(),
             rgba(theme.primaryColor, disabled));
}

} // namespace

/// The toolkit slider with the kit's input rules: a press on the track moves
/// the thumb there and goes on as a drag, the wheel turns it only while it
/// has the focus, and while the slider is blocked no input reaches it.
class QvLightParameterSlider::Track : public QSlider
{
public:
    Track()
        : QSlider(Qt::Horizontal)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // Set by render() while the slider is blocked. Unlike disabling the widget, this keeps its
    // normal look and its keyboard focus.
    bool inert = false;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (inert) {
            event->ignore();
            return;
        }
        if (event->button() == Qt::LeftButton && !onHandle(event->position().toPoint())) {
            // The slider must count as held before the value changes, because moved() then leaves
            // the sending to the release instead of starting the settle timer. If the thumb is now
            // under the pointer, the base class continues the press as a drag.
            setSliderDown(true);
            setValue(valueAt(event->position().toPoint()));
        }
        QSlider::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!inert) {
            QSlider::mouseMoveEvent(event);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Passed on even while inert, so a drag that began before the block still ends.
        QSlider::mouseReleaseEvent(event);
        // A press on the track below or above the thumb's own area leaves
        // the toolkit's drag unstarted; the release still ends it.
        if (isSliderDown() && event->buttons() == Qt::NoButton) {
            // This emits sliderReleased, which sends the value.
            setSliderDown(false);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (inert) {
            event->ignore();
            return;
        }
        QSlider::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent *event) override
    {
        if (inert || !hasFocus()) {
            // An ignored wheel event goes on to the parent, so a page around the slider can scroll
            // instead.
            event->ignore();
            return;
        }
        QSlider::wheelEvent(event);
    }

private:
    QStyleOptionSlider options() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
    bool onHandle(QPoint position) const
    {
        const QStyleOptionSlider option = options();
        return style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
            .contains(position);
    }
    int valueAt(QPoint position) const
    {
        const QStyleOptionSlider option = options();
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        // The thumb's centre travels the groove's width less one thumb. With a groove of 200 at x
        // 0 and a thumb of 18, the span is 182; a press at 100 gives offset 91, which is 50 in a
        // range of 0 to 100. Offsets outside the span give the nearest end.
        const int span = groove.width() - handle.width();
        const int offset = position.x() - groove.x() - handle.width() / 2;
        return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span,
                                               option.upsideDown);
    }
};

// roundedValue() reads m_options while the members are being initialised, so m_options must be
// declared before m_sliderValue.
QvLightParameterSlider::QvLightParameterSlider(QvLightParameterSliderOptions options,
                                               std::function<void(int)> onChanged,
                                               core::Clock &clock,
                                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_onChanged(std::move(onChanged))
    , m_clock(clock)
    , m_sliderValue(roundedValue(m_options.value))
    , m_brightness(m_options.brightness)
    , m_valueText(new QvLabel(QString(), qvTheme().texts.sliderValueText))
    , m_track(new Track)
{
    setObjectName(QStringLiteral("QvLightParameterSlider"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    const int side = Insets::px(Insets::lg());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Insets::px(Insets::xs()));
    m_valueText->setObjectName(QStringLiteral("SliderBrightnessText"));
    m_valueText->setContentsMargins(side, 0, 0, 0);
    column->addWidget(m_valueText);
    m_track->setObjectName(QStringLiteral("QvLightParameterSliderTrack"));
    m_track->setRange(m_options.min, m_options.max);
    m_track->setSingleStep(m_options.step);
    m_track->setPageStep(m_options.step);
    m_track->setStyleSheet(trackStyle(m_options.gradient));
    m_track->setEnabled(m_options.isAdjustable);
    column->addWidget(m_track);
    const QString unit =
        m_options.brightness
            ? texts.simple_text_constant_brightness_unit(domain::Brightness::unit(true))
            : texts.dashboard_color_temperature();
    auto *unitLine = new QvLabel(unit, qvTheme().texts.sliderUnit);
    unitLine->setObjectName(QStringLiteral("QvLightParameterSliderText"));
    unitLine->setContentsMargins(side, 0, 0, 0);
    column->addWidget(unitLine);

    m_shimmer = new QvShimmer(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shimmer);

    // Connected after the range is set, so that the track's own adjustment to the range does not
    // count as a user's change.
    connect(m_track, &QSlider::valueChanged, this, &QvLightParameterSlider::moved);
    connect(m_track, &QSlider::sliderReleased, this, [this] {
        // The release already marks the end of the change, so a pause still running from keys or
        // wheel is dropped.
        m_settle.cancel();
        send();
    });
    render();
}

QvLightParameterSlider::~QvLightParameterSlider() = default;

int QvLightParameterSlider::roundedValue(int value) const
{
    // A step of 0 counts as 1 to avoid dividing by zero. Positive values round down to a multiple
    // of the step and are then kept in range: with step 5 and range 1 to 100, 48 gives 45, and 3
    // gives 0 and so 1.
    const int step = m_options.step == 0 ? 1 : m_options.step;
    return qBound(m_options.min, (value / step) * step, m_options.max);
}

QSlider *QvLightParameterSlider::track() const
{
    return m_track;
}

bool QvLightParameterSlider::blocked() const
{
    // Three separate reasons: a sent value whose group update has not begun, an update in
    // progress, and loading set from outside.
    return m_waiting || m_groupsUpdating || m_isLoading;
}

void QvLightParameterSlider::moved(int position)
{
    const int rounded = roundedValue(position);
    if (!m_options.isAdjustable) {
        // A fixed slider rests at its minimum whatever moves the thumb.
        render();
        return;
    }
    if (rounded != m_sliderValue) {
        m_sliderValue = rounded;
        // Whether there is a brightness is settled at construction; a slider without one never
        // gains it here.
        if (m_brightness) {
            m_brightness = domain::Brightness(rounded);
        }
        render();
    }
    // Keys and wheel have no release to wait for, so a pause stands in for it. During a drag
    // nothing is sent until the thumb is let go.
    if (!m_track->isSliderDown()) {
        m_settle = m_clock.startTimer(kSettleDelay, [this] { send(); });
    }
}

void QvLightParameterSlider::send()
{
    // Coming back to the value last sent reports nothing and does not block the slider again.
    if (!m_options.isAdjustable || m_sliderValue == m_lastSent) {
        return;
    }
    m_lastSent = m_sliderValue;
    m_waiting = m_options.waitForGroupUpdate;
    if (m_waiting) {
        m_waitLimit = m_clock.startTimer(kWaitLimit, [this] {
            m_waiting = false;
            render();
        });
    }
    render();
    // The callback gets the value as it was when sent, even if the slider changes during the short
    // delay. The delay also lets render() finish before the owner's code runs.
    const int value = m_sliderValue;
    m_report = m_clock.startTimer(kReportDelay, [this, value] {
        if (m_onChanged) {
            callControlCallback(this, [this, value] { m_onChanged(value); });
        }
    });
}

void QvLightParameterSlider::setGroupsUpdating(bool updating)
{
    // Without waitForGroupUpdate this stays false, so group updates do not block such a slider.
    m_groupsUpdating = m_options.waitForGroupUpdate && updating;
    if (m_groupsUpdating) {
        // The update itself now keeps the slider blocked, so the wait and its time limit can go
        // without a gap between them. A call with false does not end a wait whose update has not
        // begun.
        m_waiting = false;
        m_waitLimit.cancel();
    }
    render();
}

void QvLightParameterSlider::setLoading(bool isLoading)
{
    m_isLoading = isLoading;
    render();
}

void QvLightParameterSlider::render()
{
    // A fixed slider's thumb stands at the minimum, but if it has a brightness the text still
    // shows that value.
    const int shown = m_options.isAdjustable ? m_sliderValue : m_options.min;
    m_valueText->setText(QString::number(m_brightness ? m_brightness->value() : shown));
    {
        // Without this, setting the value would call moved() again from inside render(). The thumb
        // is still redrawn, as that does not depend on signals.
        const QSignalBlocker quiet(m_track);
        m_track->setValue(shown);
    }
    m_track->inert = blocked();
    m_shimmer->setLoading(blocked());
}

} // namespace orbilume::presentation
