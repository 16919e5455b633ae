#pragma once

#include "core/ordered_set.h"
#include "core/subscription.h"
#include "domain/scenes/light_scene.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class SelectedScenesCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the scene picker works with; the selection belongs to the caller.
struct SceneSelectionSources
{
    std::shared_ptr<application::SelectedScenesCubit> selection = {};
    std::shared_ptr<application::GetScenesCubit> scenes = {};
    /// None: every scene is listed.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    /// Opens the place where scenes are created (the create button).
    std::function<void()> createScene = {};
};

/// The picker of scenes and scene groups for an input ("SceneChangeGrid"):
/// scene groups first, then scenes, each by name. A scene that would
/// control a group that a selected item controls already is refused with
/// the conflict notice; a selected scene is always deselected. With
/// `singleSelection` a tap replaces the selection (the toggle-scene slots).
class SceneSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    SceneSelectionSideSheet(SceneSelectionSources sources,
                            core::OrderedSet<domain::LightSceneType> excludedTypes,
                            const l10n::AppLocalizations &texts, bool singleSelection = false,
                            QWidget *parent = nullptr);

    /// The groups an item sets: a scene's own, a scene group's those of the
    /// listed scenes it calls.
    static core::OrderedSet<QString> groupsOf(const domain::LightScene &item,
                                              const std::vector<domain::LightScene> &listed);

private:
    void render();
    void tapped(const domain::LightScene &scene, const std::vector<domain::LightScene> &listed);

    SceneSelectionSources m_sources;
    core::OrderedSet<domain::LightSceneType> m_excludedTypes;
    const l10n::AppLocalizations &m_texts;
    bool m_singleSelection;
    QWidget *m_slot;
    core::Subscription m_sceneStates;
    core::Subscription m_selectionStates;
};

} // namespace orbilume::presentation
