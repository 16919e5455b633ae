#pragma once

#include "domain/orbilume_system/firmware_version.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Asks an administrator whether to install `updateVersion` over
/// `currentVersion`: the left button (key "UpdateLeftButton", "Cancel" for a
/// mandatory update, else "Skip") closes with false, the right one (key
/// "UpdateRightButton", "Update") with true. No close button, no back
/// navigation.
class FirmwareUpdateQuestionDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    FirmwareUpdateQuestionDialog(const l10n::AppLocalizations &texts, bool mandatory,
                                 const domain::FirmwareVersion &currentVersion,
                                 const domain::FirmwareVersion &updateVersion);
};

} // namespace orbilume::presentation
