#pragma once

#include "domain/groups/group.h"
#include "domain/scenes/light_scene.h"
#include "presentation/kit/qv_press_area.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// What a scene tile shows besides its scene.
struct SceneTileOptions
{
    /// Taps and long presses count only while enabled.
    bool enabled = true;
    bool updating = false;
    bool selected = false;
    /// The groups of the session's list, or none while their names are unknown.
    std::optional<core::OrderedSet<domain::Group>> groups = std::nullopt;
};

/// A scene as a double-width tile: "Default" at the top right for a default
/// scene, the scene's pictogram beside its name (two lines at most) and the
/// groups it drives ("2 Groups: Hall, Office", three lines at most). Dimmed
/// and inert while it is updating or the group names are unknown.
class SceneTile : public QvPressArea
{
    Q_OBJECT

public:
    SceneTile(const domain::LightScene &scene, SceneTileOptions options, Actions actions,
              const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    /// The groups line: the known groups of the scene by name, or "No group".
    static QString groupsLine(const domain::LightScene &scene,
                              const std::optional<core::OrderedSet<domain::Group>> &groups,
                              const l10n::AppLocalizations &texts);
};

/// A scene group as a stacked tile: "Default" for a default scene group, the
/// scene-group pictogram beside its name and the names of its scenes ("No
/// scene available" without any).
class SceneGroupTile : public QvPressArea
{
    Q_OBJECT

public:
    SceneGroupTile(const domain::SceneGroup &sceneGroup,
                   const core::OrderedSet<QString> &sceneNames, bool selected, Actions actions,
                   const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
