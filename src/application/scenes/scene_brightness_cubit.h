#pragma once

#include "scene_configuration_tab_cubit.h"

#include "core/factory_params.h"
#include "domain/light_management/brightness.h"
#include "domain/light_management/sensor_parameters.h"

namespace orbilume::application {

/// The brightness tab of one group in one scene: on/off, a fixed level or
/// daylight harvesting (the gateway's regulation on a light-sensor value)
/// with its extended parameters.
struct SceneBrightnessState
{
    bool isDimmable = false;
    bool supportsAutomaticBrightness = false;
    bool groupSupportsLightSensing = false;
    bool enableAutomaticBrightness = false;
    bool isOn = false;
    bool hintForMissingDimmableLightsHasBeenShown = false;
    bool hintForMissingInputHasBeenShown = false;
    domain::Brightness brightness{domain::Brightness::kMinDali};
    int automaticBrightnessNominalValue = 0;
    domain::Brightness automaticBrightness{domain::Brightness::kMinDali};
    int shutOffDelay = 10;
    /// The regulation may switch the lights off (no minimum dimming level).
    bool canTurnOffSwitchState = true;
    int currentSensorValue = 0;
    int currentTargetValue = 0;
    std::optional<domain::BaseTargetValue> baseTargetValue = std::nullopt;
    bool dynamicCorrectionValueOnOff = true;
    /// 10..110; the tab shows the tick 110 minus the value.
    int dynamicCorrectionValue = 50;
    domain::AdjustmentSpeed adjustmentSpeed = domain::AdjustmentSpeed::medium;
    std::optional<domain::Brightness> minDimLevel = std::nullopt;
    int shutOffThreshold = 25;

    bool operator==(const SceneBrightnessState &) const = default;
};

class SceneBrightnessCubit : public SceneConfigurationTabCubit<SceneBrightnessState>
{
public:
    using FactoryParams = core::FactoryParams<domain::LightScene, domain::Group>;

    SceneBrightnessCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                         const core::EventBus &bus, const domain::LightScene &scene,
                         const domain::Group &group);

    /// The group can sense light and dim.
    static bool supportsAutomaticBrightness(const domain::Group &group);
    /// From the group's functions in the scene, a later one overriding an
    /// earlier one.
    static SceneBrightnessState initialStateFor(const domain::Group &group,
                                                const domain::LightScene &scene);

    void updateIsOn(bool isOn);
    void updateBrightness(domain::Brightness brightness);
    void updateAutomaticBrightness(domain::Brightness brightness);
    /// Both levels take the one shown so far (the fixed one when switching
    /// on, which also starts a sensor read, the regulation's when off).
    void enableAutomaticBrightness(bool enable);
    void updateShutOffDelay(int minutes);
    void updateShutOffDelayOnOff(bool canTurnOff);
    void updateShutOffThreshold(int threshold);
    /// 0: no minimum; otherwise a value of the current brightness scale.
    void updateMinDimLevel(int value);
    /// "medium" and "fast" exactly; any other text is `slow`.
    void updateAdjustmentSpeed(const QString &speed);
    void updateDynamicValueCorrectionOnOff(bool active);
    void updateDynamicValueCorrectionValue(int tick);
    void updateBaseTargetValue(int value);
    /// Shows the group's current sensor and target values; hands nothing over.
    QCoro::Task<> updateCurrentSensorValue();
    /// Calibration: the present light-sensor reading becomes the base target value.
    QCoro::Task<> adoptCurrentBaseTargetValue();
    void updateHintForMissingInputHasBeenShown();
    void updateHintForMissingDimmableLightsHasBeenShown();

protected:
    SceneBrightnessState stateFor(const domain::Group &group,
                                  const domain::LightScene &scene) const override
    {
        return initialStateFor(group, scene);
    }
    void handOver(const SceneBrightnessState &initial, const SceneBrightnessState &next) override;

private:
    domain::Group m_group;
};

} // namespace orbilume::application
