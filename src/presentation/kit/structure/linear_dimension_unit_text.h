#pragma once

#include "domain/structure_import/linear_dimension_unit.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The display name of a drawing's length unit ("Metres", "Unitless", ...).
QString getUnitTranslation(domain::LinearDimensionUnit unit, const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
