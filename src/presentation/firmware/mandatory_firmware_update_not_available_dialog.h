#pragma once

#include "domain/orbilume_system/firmware_version.h"
#include "presentation/kit/dialogs/qv_base_dialog.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The gateway runs firmware below the minimum and the PC holds none that
/// reaches it: the only way on is "Confirm" (key
/// "FirmwareUpdateImpossibleButton"), which closes with true; its opener
/// ends the session. No close button, no back navigation.
class MandatoryFirmwareUpdateNotAvailableDialog : public QvBaseDialog
{
    Q_OBJECT

public:
    using Result = bool;

    MandatoryFirmwareUpdateNotAvailableDialog(const l10n::AppLocalizations &texts,
                                              const domain::FirmwareVersion &mandatoryVersion);
};

} // namespace orbilume::presentation
