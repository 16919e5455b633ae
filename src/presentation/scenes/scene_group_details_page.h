#pragma once

#include "scene_screen_sources.h"

#include "core/subscription.h"

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::application {
struct SceneGroupDetailsState;
}

namespace orbilume::presentation {

class QvAppBarTitle;

/// One scene group ("SceneGroupDetailsRoutePage"): the scenes it calls
/// ("SelectedOutputScene_<i>" in "ScenesContainerKey"), chosen in a side
/// sheet of regular scenes (the add button "SelectedOutputScenesButton", or
/// any entry); closing the sheet writes the choice, changed or not. The
/// settings menu renames, applies and deletes the scene group; a refused
/// action is told in a snack bar.
class SceneGroupDetailsPage : public QWidget
{
    Q_OBJECT

public:
    SceneGroupDetailsPage(SceneScreenSources sources, domain::SceneGroup sceneGroup,
                          const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~SceneGroupDetailsPage() override;

    const std::shared_ptr<application::SceneGroupDetailsCubit> &holder() const { return m_holder; }

    /// The picker of the scene group's scenes, preselecting `scenes`.
    void assignScenesSideSheet(core::OrderedSet<domain::LightScene> scenes);

private:
    /// A refused write is told once, when it happens.
    void react(const application::SceneGroupDetailsState &state);
    void render();
    void openMenu();

    SceneScreenSources m_sources;
    domain::SceneGroup m_opened;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SceneGroupDetailsCubit> m_holder;
    std::shared_ptr<application::SelectedScenesCubit> m_selection;
    QvAppBarTitle *m_title;
    QWidget *m_slot;
    bool m_failed = false;
    core::Subscription m_reactions;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
