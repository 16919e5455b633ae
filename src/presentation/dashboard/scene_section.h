#pragma once

#include "core/subscription.h"

#include <QWidget>

#include <memory>

namespace orbilume::application {
class GetGroupsCubit;
class GetScenesCubit;
class SceneManagementCubit;
class StructureFilterCubit;
} // namespace orbilume::application
namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Where the scene section reads its scenes and sends its triggers.
struct SceneSectionSources
{
    std::shared_ptr<application::GetScenesCubit> scenes;
    std::shared_ptr<application::SceneManagementCubit> management;
    std::shared_ptr<application::GetGroupsCubit> groups;
    /// Narrows the scenes to the selected floor or room; may be absent.
    std::shared_ptr<application::StructureFilterCubit> filter = {};
};

/// The scenes of the dashboard (key "SceneSection"): scene groups first,
/// then scenes, each by name, as tiles; the scene triggered last drawn
/// selected, the default scene marked. A tap triggers the scene. The
/// scenes of schedules and threshold switches are left out, and with an
/// active structure filter the scenes of other rooms.
class SceneSection : public QWidget
{
    Q_OBJECT

public:
    SceneSection(SceneSectionSources sources, const l10n::AppLocalizations &texts,
                 QWidget *parent = nullptr);
    ~SceneSection() override;

private:
    void render();

    SceneSectionSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_body = nullptr;
    core::Subscription m_sceneStates;
    core::Subscription m_groupStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
