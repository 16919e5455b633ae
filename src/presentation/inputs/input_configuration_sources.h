#pragma once

#include <functional>
#include <memory>

namespace orbilume::application {
class GetGroupsCubit;
class GetScenesCubit;
class InputAssignmentCubit;
class SelectedOutputCubit;
class StructureFilterCubit;
class ToggleSceneObserverCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the configuration panel of an input works with: the session's input
/// assignment, the lists its pickers show and makers of the selection and
/// observer holders that its sections own.
struct InputConfigurationSources
{
    std::shared_ptr<application::InputAssignmentCubit> assignment = {};
    std::shared_ptr<application::GetGroupsCubit> groups = {};
    std::shared_ptr<application::GetScenesCubit> scenes = {};
    /// None: the pickers list everything.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    std::function<std::shared_ptr<application::SelectedOutputCubit>()> makeOutputSelection = {};
    std::function<std::shared_ptr<application::ToggleSceneObserverCubit>()> makeToggleObserver = {};
    /// Where the pickers' create buttons lead.
    std::function<void()> createGroup = {};
    std::function<void()> createScene = {};
};

} // namespace orbilume::presentation
