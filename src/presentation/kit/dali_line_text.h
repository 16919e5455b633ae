#pragma once

#include "domain/device_interfaces/device_interface_enums.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// "Line 2 (DALI)" for the second lane, "Line 1 (DALI)" for every other.
QString daliLaneToString(domain::DaliLane lane, const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
