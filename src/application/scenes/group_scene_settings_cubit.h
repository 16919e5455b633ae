#pragma once

#include "core/state_holder.h"

#include <variant>

namespace orbilume::application {

/// The only state the group's scene settings have.
struct GroupSceneSettingsInitial
{
    bool operator==(const GroupSceneSettingsInitial &) const = default;
};

/// The states of `GroupSceneSettingsCubit`.
using GroupSceneSettingsState = std::variant<GroupSceneSettingsInitial>;

/// The scene settings of a group, as the scene details page provides them:
/// a holder without operations that stays in its initial state.
class GroupSceneSettingsCubit : public core::StateHolder<GroupSceneSettingsState>
{
public:
    GroupSceneSettingsCubit()
        : core::StateHolder<GroupSceneSettingsState>(GroupSceneSettingsInitial{})
    {}
};

} // namespace orbilume::application
