#pragma once

#include "domain/scenes/light_scene.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Asks before deleting the scene groups; on "Confirm" awaits `deleteThem`
/// with them (under the loading overlay) and answers true, else none.
QCoro::Task<std::optional<bool>>
showDeleteSceneGroupDialog(QPointer<QWidget> context, const l10n::AppLocalizations &texts,
                           std::function<QCoro::Task<>(std::vector<domain::SceneGroup>)> deleteThem,
                           std::vector<domain::SceneGroup> sceneGroups);

/// The naming dialog of a new or renamed scene group (`Name` rules, names
/// may repeat); an accepted name goes to `onName`.
QCoro::Task<> showSceneGroupNameDialog(QPointer<QWidget> context,
                                       const l10n::AppLocalizations &texts, bool renaming,
                                       std::function<QCoro::Task<>(QString)> onName);

} // namespace orbilume::presentation
