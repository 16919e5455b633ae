#pragma once

#include "scene_configuration_tab_cubit.h"

#include "core/factory_params.h"

namespace orbilume::application {

/// The colour-temperature tab of one group in one scene.
struct SceneColorTemperatureState
{
    /// The group has tunable-white lights.
    bool hasColorTemperature = false;
    int colorTemperatureValue = 4000;
    int hue = 0;
    int saturation = 0;
    /// Follow the gateway's colour-temperature curve instead of a fixed value.
    bool useHclCurve = false;

    bool operator==(const SceneColorTemperatureState &) const = default;
};

class SceneColorTemperatureCubit : public SceneConfigurationTabCubit<SceneColorTemperatureState>
{
public:
    using FactoryParams = core::FactoryParams<domain::LightScene, domain::Group>;

    SceneColorTemperatureCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                               const core::EventBus &bus, const domain::LightScene &scene,
                               const domain::Group &group);

    /// From the group's first colour-temperature function in the scene (the
    /// curve or a fixed value); 4000 K without a curve otherwise, also for a
    /// group without tunable white.
    static SceneColorTemperatureState initialStateFor(const domain::Group &group,
                                                      const domain::LightScene &scene);

    void updateColorTemperatureValue(int kelvin);
    void updateUseHclCurve(bool useHclCurve);

    /// Set by the tab when it schedules its missing-lights hint, so that the
    /// hint shows at most once per page.
    bool missingLightsHintShown = false;

protected:
    SceneColorTemperatureState stateFor(const domain::Group &group,
                                        const domain::LightScene &scene) const override
    {
        return initialStateFor(group, scene);
    }
    void handOver(const SceneColorTemperatureState &initial,
                  const SceneColorTemperatureState &next) override;
};

} // namespace orbilume::application
