#pragma once

#include "scene_screen_sources.h"

#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
struct SceneGroupsOverviewState;
}

namespace orbilume::presentation {

class SceneOverviewActionsBottomSheet;

/// The scene-groups tab of the scenes page: one stacked tile per scene group
/// the structure filter lets through ("SceneGroupTile_<i>" in
/// "SceneGroupsOverviewGrid"). A tap opens its details; a long press
/// selects, and while scene groups are selected the actions sheet offers
/// delete, set default and apply. Scene groups that share a scene cannot
/// all be default. Leaving the tab ends the selection; a refused action
/// is told in a snack bar.
class SceneGroupsOverviewTab : public QWidget
{
    Q_OBJECT

public:
    SceneGroupsOverviewTab(SceneScreenSources sources, const l10n::AppLocalizations &texts,
                           std::function<void(bool)> onSelectionMode = {},
                           QWidget *parent = nullptr);
    ~SceneGroupsOverviewTab() override;

    void createSceneGroup();
    /// The naming dialog of a new scene group; `onName` stores the confirmed name.
    static QCoro::Task<> showCreateSceneGroupDialog(QPointer<QWidget> context,
                                                    const l10n::AppLocalizations &texts,
                                                    std::function<QCoro::Task<>(QString)> onName);
    const std::shared_ptr<application::SceneGroupsOverviewCubit> &holder() const
    {
        return m_holder;
    }

    /// Two of the scene groups call one scene.
    static bool shareAScene(const core::OrderedSet<domain::SceneGroup> &sceneGroups);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void followSceneGroups(const application::SceneGroupsOverviewState &state);
    void render();
    void followSelection(bool wasSelecting);
    void toggle(const domain::SceneGroup &sceneGroup);
    void openSheet();
    void hideSheet();
    void deleteSelected();
    void setSelectedAsDefault();
    void applySelected();

    SceneScreenSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::function<void(bool)> m_onSelectionMode;
    std::shared_ptr<application::SceneGroupsOverviewCubit> m_holder;
    QWidget *m_slot;
    QPointer<SceneOverviewActionsBottomSheet> m_sheet;
    bool m_selecting = false;
    bool m_failed = false;
    core::Subscription m_states;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
