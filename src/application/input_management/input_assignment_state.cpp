/*
 * Builds the page states and answers questions about them. Outside `success` the queries ignore
 * the stored fields and give a fixed answer, so a caller may ask in every state without testing
 * the kind first.
 */
#include "input_assignment_state.h"

namespace orbilume::application {

using domain::OutputSceneSetting;

InputAssignmentState InputAssignmentState::of(Kind kind)
{
    InputAssignmentState state;
    state.kind = kind;
    return state;
}

InputAssignmentState InputAssignmentState::failure(domain::DomainError error)
{
    InputAssignmentState state = of(Kind::failure);
    state.error = error;
    return state;
}

OutputSceneSlots InputAssignmentState::emptySlots()
{
    return OutputSceneSlots{{OutputSceneSetting::firstScene, std::nullopt},
                            {OutputSceneSetting::secondScene, std::nullopt}};
}

bool InputAssignmentState::configurationIsComplete() const
{
    if (!isSuccess()) {
        return true;
    }
    if (configurationIncompleteDialogShown
        || assignedSwitchFunction != domain::SwitchFunction::toggleScene) {
        return true;
    }
    // A slot that is missing from the map counts as incomplete, just like a slot without a scene.
    if (outputScenes.size() != 2) {
        return false;
    }
    for (const auto &[setting, scene] : outputScenes) {
        if (!scene) {
            return false;
        }
    }
    return true;
}

bool InputAssignmentState::isFirstSceneUnassigned() const
{
    if (!isSuccess()) {
        return true;
    }
    // The first empty slot in map order decides. With a scene in the first slot only, the loop
    // passes it and returns false at the second; with both empty it returns true at the first.
    for (const auto &[setting, scene] : outputScenes) {
        if (!scene) {
            return setting == OutputSceneSetting::firstScene;
        }
    }
    return true;
}

domain::ShortButtonPressAction InputAssignmentState::getShortButtonPressAction() const
{
    // An action that was never set reads as the default, so the caller cannot tell it from a
    // default chosen on purpose.
    return isSuccess() && shortButtonPressAction ? *shortButtonPressAction
                                                 : domain::BasicSwitch::defaultShortPressAction;
}

domain::LongButtonPressAction InputAssignmentState::getLongButtonPressAction() const
{
    return isSuccess() && longButtonPressAction ? *longButtonPressAction
                                                : domain::BasicSwitch::defaultLongPressAction;
}

} // namespace orbilume::application
