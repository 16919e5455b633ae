#pragma once

#include "scene_screen_sources.h"

#include "application/scenes/assign_groups_to_scene_cubit.h"
#include "core/subscription.h"

#include <QPointer>
#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvAppBarTitle;

/// One scene ("SceneDetailsRoutePage"): the groups it drives as tiles with
/// the values the scene gives them ("GroupTileScenes_<i>"), or, in the
/// structure filter's floor-plan view, the plan with the scene's groups. A
/// tile or a luminaire opens the scene's configuration for that group. The
/// groups are chosen in a side sheet (list view) or on the assign-groups
/// page (plan view); a choice that breaks a default or scene-group rule is
/// refused with a dialog. The settings menu renames, re-icons, applies and
/// deletes the scene. The page follows the scene list; it writes nothing
/// itself.
class SceneDetailsPage : public QWidget
{
    Q_OBJECT

public:
    SceneDetailsPage(SceneScreenSources sources, domain::LightScene scene,
                     const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~SceneDetailsPage() override;

    const domain::LightScene &scene() const { return m_scene; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void followScenes();
    /// A refused assignment shows its conflict while the page is on screen.
    void followAssignment(const application::AssignGroupsToSceneState &state);
    void render();
    QWidget *groupList();
    QWidget *floorPlan();
    bool showsFloorPlan() const;
    void openConfiguration(const domain::Group &group);
    void addGroups();
    void toggleSideSheet();
    void assignFromSideSheet();
    void openMenu();
    void showConflict(bool defaultScene);

    SceneScreenSources m_sources;
    domain::LightScene m_scene;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SelectedGroupsCubit> m_selection;
    /// The group's scene settings; the page holds them, nothing follows from them.
    std::shared_ptr<application::GroupSceneSettingsCubit> m_groupSceneSettings;
    bool m_scenesLoading = false;
    QvAppBarTitle *m_title;
    QWidget *m_slot;
    QPointer<QWidget> m_sheet;
    core::Subscription m_sceneStates;
    core::Subscription m_groupStates;
    core::Subscription m_filterStates;
    core::Subscription m_assignmentStates;
};

} // namespace orbilume::presentation
