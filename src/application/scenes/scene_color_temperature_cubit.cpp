/*
 * Backs the colour-temperature tab by deriving its starting state from the scene's functions and
 * turning edits into records for the scene-configuration service. Each update method goes through
 * the base's updateField(), which copies the state, changes one field, calls handOver() and only
 * then emits the result. Writing the scene is left to the service; after a save the base derives
 * the initial state again through stateFor().
 */
#include "scene_color_temperature_cubit.h"

namespace orbilume::application {

SceneColorTemperatureCubit::SceneColorTemperatureCubit(
    std::shared_ptr<domain::SceneConfigurationService> service, const core::EventBus &bus,
    const domain::LightScene &scene, const domain::Group &group)
    : SceneConfigurationTabCubit(std::move(service), bus, initialStateFor(group, scene))
{}

SceneColorTemperatureState
SceneColorTemperatureCubit::initialStateFor(const domain::Group &group,
                                            const domain::LightScene &scene)
{
    SceneColorTemperatureState state{.hasColorTemperature = group.hasColorTemperature()};
    if (!state.hasColorTemperature) {
        return state;
    }
    // The first matching function wins: for a fixed 3000 K followed by the curve, the loop ends at
    // 3000 with useHclCurve still false.
    for (const domain::LightFunctionPtr &function : scene.functions(group.id())) {
        if (dynamic_cast<const domain::AutomaticColorTemperature *>(function.get()) != nullptr) {
            state.useHclCurve = true;
            break;
        }
        if (const auto *fixed =
                dynamic_cast<const domain::FixedColorTemperature *>(function.get())) {
            state.colorTemperatureValue = fixed->colorTemperature();
            state.hue = fixed->hue();
            state.saturation = fixed->saturation();
            break;
        }
    }
    return state;
}

void SceneColorTemperatureCubit::handOver(const SceneColorTemperatureState &initial,
                                          const SceneColorTemperatureState &next)
{
    // Stays empty when edits lead back to the start, as from 4000 to 3000 and back to 4000, which
    // withdraws the tab's record.
    std::optional<domain::SceneColorTemperatureConfiguration> configuration;
    if (!(next == initial)) {
        configuration = domain::SceneColorTemperatureConfiguration{
            .hasColorTemperature = next.hasColorTemperature,
            .colorTemperatureValue = next.colorTemperatureValue,
            .hue = next.hue,
            .saturation = next.saturation,
            .useHclCurve = next.useHclCurve,
        };
    }
    // Compares with the initial state, not the previous edit: 4000 to 3000 and then the curve
    // switched on hands over both 3000 and true.
    const domain::TransferColorTempConfiguration transfer{
        .colorTemperatureValue =
            changedValue(initial.colorTemperatureValue, next.colorTemperatureValue),
        .hue = changedValue(initial.hue, next.hue),
        .saturation = changedValue(initial.saturation, next.saturation),
        .useHclCurve = changedValue(initial.useHclCurve, next.useHclCurve),
    };
    m_service->updateColorTemperatureConfiguration(configuration, transfer);
}

void SceneColorTemperatureCubit::updateColorTemperatureValue(int kelvin)
{
    updateField(&SceneColorTemperatureState::colorTemperatureValue, kelvin);
}

void SceneColorTemperatureCubit::updateUseHclCurve(bool useHclCurve)
{
    updateField(&SceneColorTemperatureState::useHclCurve, useHclCurve);
}

} // namespace orbilume::application
