#pragma once

#include "domain/scenes/light_scene.h"

#include "core/subscription.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class SelectedScenesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The content of a side sheet that picks at most one scene: the given
/// scenes, or every scene of the session's list once it is read, as tiles
/// ("SceneSelectionTile_<i>"). A tap on a scene that is not chosen makes it
/// the only one, a tap on the chosen one removes it; either tap closes the
/// sheet. Without scenes it offers to create one ("CreateSceneButton").
class SceneSingleSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    SceneSingleSelectionSideSheet(std::shared_ptr<application::SelectedScenesCubit> selection,
                                  std::optional<std::vector<domain::LightScene>> scenes,
                                  std::shared_ptr<application::GetScenesCubit> allScenes,
                                  std::function<void()> openScenes,
                                  const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

private:
    void render();
    std::vector<domain::LightScene> shownScenes() const;

    std::shared_ptr<application::SelectedScenesCubit> m_selection;
    std::optional<std::vector<domain::LightScene>> m_scenes;
    std::shared_ptr<application::GetScenesCubit> m_allScenes;
    std::function<void()> m_openScenes;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_content;
    core::Subscription m_sceneStates;
};

} // namespace orbilume::presentation
