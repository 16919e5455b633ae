/*
 * Maps a length unit to its translated display name, passing a count of 2 wherever the text has
 * plural forms.
 */
#include "linear_dimension_unit_text.h"

#include "l10n/app_localizations.h"

namespace orbilume::presentation {

QString getUnitTranslation(domain::LinearDimensionUnit unit, const l10n::AppLocalizations &texts)
{
    using Unit = domain::LinearDimensionUnit;
    // The plural forms name a unit ("Metres"), as a drawing program lists them.
    constexpr int plural = 2;
    // Without a default label, compilers can warn when a new unit has no case. Kilometres leave
    // the switch for the return below, which also catches values outside the enumeration.
    switch (unit) {
    case Unit::unitless: return texts.simple_text_constant_unitless();
    case Unit::inches: return texts.simple_text_constant_inch(plural);
    case Unit::feet: return texts.simple_text_constant_feet(plural);
    case Unit::miles: return texts.simple_text_constant_mile(plural);
    case Unit::millimeters: return texts.simple_text_constant_millimeter(plural);
    case Unit::centimeters: return texts.simple_text_constant_centimeter(plural);
    case Unit::meters: return texts.simple_text_constant_meter(plural);
    case Unit::kilometers: break;
    }
    return texts.simple_text_constant_kilometer(plural);
}

} // namespace orbilume::presentation
