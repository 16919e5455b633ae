#pragma once

#include "scene_screen_sources.h"

#include "core/subscription.h"

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class QvAppBarTitle;
class QvTabBar;
class SceneGroupsOverviewTab;
class ScenesOverviewTab;

/// The root page of the scenes tab ("SceneOverviewRoutePage"): the app bar
/// with the structure filter (its floor or room as subtitle), the tabs
/// "Scenes" ("ScenesTab") and "Scenegroups" ("SceneGroupsTab"), and the add
/// button of the tab shown ("FloatingActionButton" for a scene,
/// "CreateSceneGroupButton" for a scene group), hidden while a selection's
/// actions sheet is open.
class SceneOverviewPage : public QWidget
{
    Q_OBJECT

public:
    SceneOverviewPage(SceneScreenSources sources, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);
    ~SceneOverviewPage() override;

    ScenesOverviewTab *scenesTab() const { return m_scenes; }

private:
    void showTab(int index);
    void renderTitle();

    SceneScreenSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QvAppBarTitle *m_title;
    QvTabBar *m_tabs;
    QWidget *m_contents;
    ScenesOverviewTab *m_scenes;
    SceneGroupsOverviewTab *m_sceneGroups;
    QWidget *m_addButton;
    bool m_selecting = false;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
