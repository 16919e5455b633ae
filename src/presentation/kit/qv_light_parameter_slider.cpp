#include "presentation/kit/qv_light_parameter_slider.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/theme_manager.h"

#include <QSlider>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

constexpr core::Milliseconds kReportDelay{10};
// A change the gateway refuses before the groups start updating would leave
// the slider blocked for good; after this long it takes input again.
constexpr core::Milliseconds kWaitLimit{10000};

QString trackStyle(bool gradient)
{
    const auto &theme = qvTheme();
    const QString groove =
        gradient ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFA54F, "
                                  "stop:0.5 #E5E5E5, stop:1 #6FA8FF)")
                 : theme.colors.muted.name();
    return QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; "
                          "background: %1; }"
                          "QSlider::sub-page:horizontal { border-radius: 3px; background: %2; }"
                          "QSlider::handle:horizontal { width: 18px; height: 18px; "
                          "margin: -6px 0; border-radius: 9px; background: %3; }")
        .arg(groove, gradient ? QStringLiteral("transparent") : theme.primaryColor.name(),
             theme.primaryColor.name());
}

} // namespace

QvLightParameterSlider::QvLightParameterSlider(QvLightParameterSliderOptions options,
                                               std::function<void(int)> onChanged,
                                               core::Clock &clock,
                                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_onChanged(std::move(onChanged))
    , m_clock(clock)
    , m_sliderValue(roundedValue(m_options.value))
    , m_valueText(new QvLabel(QString(), qvTheme().texts.sliderValueText))
    , m_track(new QSlider(Qt::Horizontal))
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

    connect(m_track, &QSlider::valueChanged, this, [this](int position) {
        const int rounded = roundedValue(position);
        if (!m_options.isAdjustable) {
            // A fixed slider rests at its minimum whatever moves the thumb.
            render();
        } else if (rounded != m_sliderValue) {
            m_sliderValue = rounded;
            render();
        }
    });
    connect(m_track, &QSlider::sliderReleased, this, [this] { released(); });
    render();
}

QvLightParameterSlider::~QvLightParameterSlider() = default;

int QvLightParameterSlider::roundedValue(int value) const
{
    const int step = m_options.step == 0 ? 1 : m_options.step;
    return qBound(m_options.min, (value / step) * step, m_options.max);
}

void QvLightParameterSlider::released()
{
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
    const int value = m_sliderValue;
    m_report = m_clock.startTimer(kReportDelay, [this, value] {
        if (m_onChanged) {
            m_onChanged(value);
        }
    });
}

void QvLightParameterSlider::setGroupsUpdating(bool updating)
{
    m_groupsUpdating = m_options.waitForGroupUpdate && updating;
    if (m_groupsUpdating) {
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
    const int shown = m_options.isAdjustable ? m_sliderValue : m_options.min;
    m_valueText->setText(m_options.brightness ? QString::number(domain::Brightness(shown).value())
                                              : QString::number(shown));
    {
        const QSignalBlocker quiet(m_track);
        m_track->setValue(shown);
    }
    m_shimmer->setLoading(m_waiting || m_groupsUpdating || m_isLoading);
}

} // namespace orbilume::presentation
