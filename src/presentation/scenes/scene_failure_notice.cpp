/*
 * Puts up a snack bar with the general error title and message; the function takes no failure
 * detail, so the text is the same whichever write failed, and a close button lets the user dismiss
 * it.
 */
#include "scene_failure_notice.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_snack_bar.h"

namespace orbilume::presentation {

void showSceneWriteFailure(QPointer<QWidget> context, const l10n::AppLocalizations &texts)
{
    QvSnackBar::showSnackBar(context, QvSnackBarRequest{
                                          .title = texts.simple_text_constant_error(),
                                          .message = texts.simple_text_constant_error_occurred(),
                                          .key = QStringLiteral("SceneWriteFailureSnackBar"),
                                          .showCloseButton = true,
                                      });
}

} // namespace orbilume::presentation
