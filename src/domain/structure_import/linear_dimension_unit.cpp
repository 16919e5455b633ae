/*
 * Maps a drawing's unit code to a unit and the unit to metres; unusable codes become `unitless`,
 * whose factor 1.0 leaves lengths unchanged.
 */
#include "linear_dimension_unit.h"

namespace orbilume::domain {

LinearDimensionUnit findLinearDimensionUnit(const QString &text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    // The last enumerator is the upper bound, so codes must stay contiguous: "5" gives
    // centimetres, "8" `unitless`.
    if (!ok || code < 0 || code > static_cast<int>(LinearDimensionUnit::kilometers)) {
        return LinearDimensionUnit::unitless;
    }
    return static_cast<LinearDimensionUnit>(code);
}

double factorToMeters(LinearDimensionUnit unit)
{
    switch (unit) {
    case LinearDimensionUnit::unitless: return 1.0;
    case LinearDimensionUnit::inches: return 0.0254;
    case LinearDimensionUnit::feet: return 0.3048;
    case LinearDimensionUnit::miles: return 1609.344;
    case LinearDimensionUnit::millimeters: return 0.001;
    case LinearDimensionUnit::centimeters: return 0.01;
    case LinearDimensionUnit::meters: return 1.0;
    case LinearDimensionUnit::kilometers: return 1000.0;
    }
    return 1.0;
}

} // namespace orbilume::domain
