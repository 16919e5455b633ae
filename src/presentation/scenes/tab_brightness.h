#pragma once

#include "scene_configuration_widgets.h"

#include "core/subscription.h"

#include <QWidget>

#include <memory>

namespace orbilume::application {
class SceneBrightnessCubit;
}

namespace orbilume::presentation {

class ExtendedDaylightParameters;
class QvLightParameterSlider;
class QvShimmer;
class QvToggleSwitch;

/// The brightness tab ("TabBrightness"): whether the scene switches the
/// group on, a fixed level or daylight harvesting, the level's slider, the
/// calibration of the setpoint while harvesting, and the extended
/// parameters, which need gateway firmware 1.15.2 or newer. Switching the
/// group off ends daylight harvesting as well.
class TabBrightness : public QWidget
{
    Q_OBJECT

public:
    /// The firmware the extended parameters need.
    static domain::FirmwareVersion extendedParametersFirmware();

    TabBrightness(std::shared_ptr<application::SceneBrightnessCubit> holder,
                  SceneTabContext context, const l10n::AppLocalizations &texts,
                  QWidget *parent = nullptr);
    ~TabBrightness() override;

    const std::shared_ptr<application::SceneBrightnessCubit> &holder() const { return m_holder; }

private:
    void render();
    /// The slider waits while the session's groups update.
    void followGroupUpdates();
    void renderSlider();
    void checkHints();
    void checkSensorHint();
    void preview();

    std::shared_ptr<application::SceneBrightnessCubit> m_holder;
    SceneTabContext m_context;
    const l10n::AppLocalizations &m_texts;
    QvToggleSwitch *m_isOn;
    QvToggleSwitch *m_harvesting;
    QvShimmer *m_harvestingRow;
    QWidget *m_sliderSlot;
    QvLightParameterSlider *m_slider = nullptr;
    QWidget *m_calibration;
    QvShimmer *m_extended;
    core::Subscription m_states;
    core::Subscription m_groupStates;
};

} // namespace orbilume::presentation
