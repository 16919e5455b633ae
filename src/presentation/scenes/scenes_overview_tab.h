#pragma once

#include "scene_screen_sources.h"

#include "application/scenes/get_scenes_state.h"
#include "core/subscription.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvScrollArea;
class SceneOverviewActionsBottomSheet;

/// The scenes tab of the scenes page: one tile per scene the structure
/// filter lets through ("SceneTile_<i>" in "SceneOverviewScenesGrid"), by
/// name. A tap opens the scene's details; a long press selects it and opens
/// the actions sheet, after which taps toggle the selection. Delete, set
/// default and apply act on the selection, and every one of them (as the
/// sheet's Cancel and every return to the tab) ends the selection.
class ScenesOverviewTab : public QWidget
{
    Q_OBJECT

public:
    ScenesOverviewTab(SceneScreenSources sources, const l10n::AppLocalizations &texts,
                      std::function<void(bool)> onSelectionMode = {}, QWidget *parent = nullptr);
    ~ScenesOverviewTab() override;

    /// The create dialog; a created scene the filter hides brings a warning.
    void createScene();
    const std::shared_ptr<application::SelectedScenesCubit> &selection() const
    {
        return m_selection;
    }

    /// Two or more of the scenes control one group: they cannot all be default.
    static bool controlCommonGroups(const core::OrderedSet<domain::LightScene> &scenes);

protected:
    void showEvent(QShowEvent *event) override;

private:
    /// Takes the list's scenes (a placeholder while it loads), then renders.
    void followScenes();
    void render();
    void tap(const domain::LightScene &scene);
    void longPress(const domain::LightScene &scene, int index);
    /// Scrolls the tile at `index` fully into the visible part of the list.
    void keepInView(int index);
    void toggle(const domain::LightScene &scene);
    void leaveSelectionMode();
    void deleteSelected();
    void setSelectedAsDefault();
    void applySelected();

    SceneScreenSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::function<void(bool)> m_onSelectionMode;
    std::shared_ptr<application::SelectedScenesCubit> m_selection;
    std::vector<application::SceneState> m_displayed;
    QWidget *m_slot;
    QvScrollArea *m_scroll = nullptr;
    /// The tile whose long press opened the sheet, kept in view until the next tap.
    std::optional<int> m_pressedIndex;
    QPointer<SceneOverviewActionsBottomSheet> m_sheet;
    core::Subscription m_sceneStates;
    core::Subscription m_groupStates;
    core::Subscription m_selectionStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
