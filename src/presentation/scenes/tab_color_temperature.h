#pragma once

#include "scene_configuration_widgets.h"

#include "core/subscription.h"

#include <QWidget>

#include <memory>

namespace orbilume::application {
class SceneColorTemperatureCubit;
}

namespace orbilume::presentation {

class QvLightParameterSlider;
class QvShimmer;
class QvToggleSwitch;

/// The colour-temperature tab ("TabColorTemperature"): a fixed value from
/// 2700 to 6500 K in steps of 50, or the HCL curve over the day; all of it
/// inactive for a group without tunable-white luminaires.
class TabColorTemperature : public QWidget
{
    Q_OBJECT

public:
    TabColorTemperature(std::shared_ptr<application::SceneColorTemperatureCubit> holder,
                        SceneTabContext context, const l10n::AppLocalizations &texts,
                        QWidget *parent = nullptr);
    ~TabColorTemperature() override;

    const std::shared_ptr<application::SceneColorTemperatureCubit> &holder() const
    {
        return m_holder;
    }

private:
    void render();
    /// The slider waits while the session's groups update.
    void followGroupUpdates();
    void renderSlider();
    void preview();

    std::shared_ptr<application::SceneColorTemperatureCubit> m_holder;
    SceneTabContext m_context;
    const l10n::AppLocalizations &m_texts;
    QvShimmer *m_sliderBlock;
    QWidget *m_sliderSlot;
    QvLightParameterSlider *m_slider = nullptr;
    QvShimmer *m_curveRow;
    QvToggleSwitch *m_curve;
    QvShimmer *m_picture;
    core::Subscription m_states;
    core::Subscription m_groupStates;
};

} // namespace orbilume::presentation
