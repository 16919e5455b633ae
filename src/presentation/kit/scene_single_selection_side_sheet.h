#pragma once

#include "core/subscription.h"
#include "domain/scenes/light_scene.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class GetScenesCubit;
class SelectedScenesCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The side sheet that picks exactly one scene: the given scenes, or every
/// scene of the list, as select-output tiles in natural order ("No scenes
/// selectable" while the list is loading or empty). Tapping a scene makes
/// it the only selected one (tapping the selected one deselects it) and
/// closes the sheet. The rows are built as they scroll into view.
class SceneSingleSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    /// `openScenes` leads to the scenes tab ("Add scene" of the empty sheet).
    SceneSingleSelectionSideSheet(std::shared_ptr<application::GetScenesCubit> scenes,
                                  std::shared_ptr<application::SelectedScenesCubit> selection,
                                  std::optional<std::vector<domain::LightScene>> offered,
                                  const l10n::AppLocalizations &texts,
                                  std::function<void()> openScenes, QWidget *parent = nullptr);
    ~SceneSingleSelectionSideSheet() override;

    /// The scenes the sheet offers now, in the order shown.
    std::vector<domain::LightScene> offeredScenes() const;

private:
    void render();
    void tap(const domain::LightScene &scene);

    std::shared_ptr<application::GetScenesCubit> m_scenes;
    std::shared_ptr<application::SelectedScenesCubit> m_selection;
    std::optional<std::vector<domain::LightScene>> m_offered;
    const l10n::AppLocalizations &m_texts;
    std::function<void()> m_openScenes;
    QVBoxLayout *m_column;
    QWidget *m_content = nullptr;
    core::Subscription m_sceneStates;
    core::Subscription m_selectionStates;
};

} // namespace orbilume::presentation
