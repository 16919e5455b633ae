#pragma once

#include "domain/structure_import/import_result.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// Why a room of a drawing gives none ("No room label inside the outline", ...).
QString leftOutReasonText(domain::LeftOutRoom::Reason reason, const l10n::AppLocalizations &texts);

/// What a drawing without rooms lacks: the question after the layer's name
/// when its room layers hold nothing, else one line per reason its rooms
/// were left out for, with how many, or that the layers hold no outline and
/// no label.
QString noRoomsExplanation(const domain::ImportResult &result, const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
