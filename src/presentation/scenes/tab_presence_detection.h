#pragma once

#include "scene_configuration_widgets.h"

#include "core/subscription.h"
#include "domain/light_management/light_function.h"

#include <QWidget>

#include <memory>

namespace orbilume::application {
class ScenePresenceDetectionCubit;
}

namespace orbilume::presentation {

class QvLightParameterSlider;
class QvShimmer;
class QvToggleSwitch;
template<typename T>
class QvBorderedDropdownButton;

/// The presence-detection tab ("TabPresenceDetection"): whether motion
/// sensors switch the group, fully or semi-automatically, the delay before
/// it goes off, and a background light with its level and follow-up time.
/// All of it is inactive for a group without motion sensing or switchable
/// lights; the background light needs dimmable lights. Missing features are
/// told once per visit in hints.
class TabPresenceDetection : public QWidget
{
    Q_OBJECT

public:
    TabPresenceDetection(std::shared_ptr<application::ScenePresenceDetectionCubit> holder,
                         SceneTabContext context, const l10n::AppLocalizations &texts,
                         QWidget *parent = nullptr);
    ~TabPresenceDetection() override;

    const std::shared_ptr<application::ScenePresenceDetectionCubit> &holder() const
    {
        return m_holder;
    }

private:
    void render();
    /// The slider waits while the session's groups update.
    void followGroupUpdates();
    void renderSlider();
    void checkHints();
    void checkMotionSensorHint();
    void previewBaseLight();

    std::shared_ptr<application::ScenePresenceDetectionCubit> m_holder;
    SceneTabContext m_context;
    const l10n::AppLocalizations &m_texts;
    QvShimmer *m_all;
    QvShimmer *m_settings;
    QvShimmer *m_dimmable;
    QvShimmer *m_followUpTime;
    QvToggleSwitch *m_active;
    QvBorderedDropdownButton<domain::AutomaticMode> *m_mode;
    SizedTextField *m_delay;
    QvToggleSwitch *m_baseLight;
    QWidget *m_sliderSlot;
    QvLightParameterSlider *m_slider = nullptr;
    QvToggleSwitch *m_timed;
    SizedTextField *m_followUp;
    core::Subscription m_states;
    core::Subscription m_groupStates;
};

} // namespace orbilume::presentation
