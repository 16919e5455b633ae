#pragma once

#include "picker_selection.h"

#include "core/subscription.h"
#include "domain/scenes/light_scene.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// What the scene picker lists and works on.
struct SceneSelectionSideSheetSources
{
    /// The caller's selection; the picker only toggles it.
    PickerSelection<domain::LightScene> selection;
    std::shared_ptr<application::GetScenesCubit> scenes;
    /// None: every offered item is listed.
    std::shared_ptr<application::StructureFilterCubit> filter = {};
    /// The kinds of scene not offered.
    std::vector<domain::LightSceneType> excludedTypes = {};
    /// "Create" of the empty notice (leads to the scenes tab).
    std::function<void()> onCreateScene = {};
    /// A tap replaces the selection (a slot that holds one scene).
    bool singleSelection = false;
};

/// The content of a side sheet that picks scenes and scene groups: those the
/// structure filter lets through, scene groups first, each by name, as
/// select-output tiles ("SelectedOutputTile_<i>", list "SceneChangeGrid").
/// A scene that controls a group an already picked item controls is
/// refused with a notice; a picked one is always taken out again.
class SceneSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    SceneSelectionSideSheet(SceneSelectionSideSheetSources sources,
                            const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~SceneSelectionSideSheet() override;

    /// The groups an item controls: a scene's own, a scene group's those of
    /// its scenes among `scenes` (a scene not among them adds none).
    static core::OrderedSet<QString> groupsOf(const domain::LightScene &item,
                                              const std::vector<domain::LightScene> &scenes);

private:
    void render();
    void renderSelection();
    void tap(const domain::LightScene &scene);

    SceneSelectionSideSheetSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_slot;
    /// Every offered scene (before the filter), for the groups of scene groups.
    std::vector<domain::LightScene> m_offered;
    std::vector<domain::LightScene> m_listed;
    class SelectOutputList *m_list = nullptr;
    core::Subscription m_sceneStates;
    core::Subscription m_selectionStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
