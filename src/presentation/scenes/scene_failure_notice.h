#pragma once

#include <QPointer>
#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Tells the user that a write of the scene screens was refused (key
/// "SceneWriteFailureSnackBar"): "Error", "An error has occurred.".
void showSceneWriteFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
