/*
 * Declares the tab's state as a plain comparable value and the cubit that edits it. The state is
 * derived from a group and a scene, changed one field at a time by the update methods, and given
 * to handOver together with the initial state for comparison.
 */
#pragma once

#include "scene_configuration_tab_cubit.h"

#include "core/factory_params.h"
#include "domain/light_management/brightness.h"
#include "domain/light_management/light_function.h"

namespace orbilume::application {

/// The presence-detection tab of one group in one scene.
struct ScenePresenceDetectionState
{
    // These three are read from the group's features and have no update method.
    bool groupSupportsPresenceDetection = false;
    bool groupSupportsOnOff = false;
    bool groupSupportsDimmable = false;
    // The defaults from here to the follow-up time are what the tab starts with when the scene has
    // no presence function for the group.
    bool motionControlActive = false;
    domain::AutomaticMode motionControlAutomaticMode = domain::AutomaticMode::full;
    int motionControlShutOffDelayInMinutes = 5;
    bool baseLightActive = false;
    domain::Brightness baseLightBrightness{195};
    /// Whether the background light's follow-up time applies ("Delay time").
    bool baseLightTimeDurationMode = false;
    int baseLightFollowUpTimeMinutes = 10;
    // Kept in this state only; nothing here writes them to the scene or to the service.
    bool hintForMissingOnOffLightHasBeenShown = false;
    bool hintForMissingDimmableLightHasBeenShown = false;
    bool hintForMissingPresenceDetectionHasBeenShown = false;

    // handOver relies on this to tell an edited state from the initial one, so a new field takes
    // part in that decision automatically.
    bool operator==(const ScenePresenceDetectionState &) const = default;
};

class ScenePresenceDetectionCubit : public SceneConfigurationTabCubit<ScenePresenceDetectionState>
{
public:
    using FactoryParams = core::FactoryParams<domain::LightScene, domain::Group>;

    ScenePresenceDetectionCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                                const core::EventBus &bus, const domain::LightScene &scene,
                                const domain::Group &group);

    /// From the group's first presence function in the scene, or the
    /// defaults when it has none.
    static ScenePresenceDetectionState initialStateFor(const domain::Group &group,
                                                       const domain::LightScene &scene);

    void updateMotionControlActive(bool active);
    void updateMotionControlAutomaticMode(domain::AutomaticMode mode);
    void updateMotionControlShutOffDelayInMinutes(int minutes);
    void updateBaseLightActive(bool active);
    void updateBaseLightBrightness(domain::Brightness brightness);
    void updateBaseLightTimeDurationMode(bool timeDurationMode);
    void updateBaseLightFollowUpTimeMinutes(int minutes);
    void updateHintForMissingPresenceDetectionHasBeenShown();
    void updateHintForMissingDimmableLightsHasBeenShown();
    void updateHintForMissingOnOffLightsHasBeenShown();

protected:
    // Gives the base class the same derivation the constructor uses, so both yield equal states
    // for equal input.
    ScenePresenceDetectionState stateFor(const domain::Group &group,
                                         const domain::LightScene &scene) const override
    {
        return initialStateFor(group, scene);
    }
    // Passes the full settings, if anything changed, and the per-field differences to the service.
    void handOver(const ScenePresenceDetectionState &initial,
                  const ScenePresenceDetectionState &next) override;
};

} // namespace orbilume::application
