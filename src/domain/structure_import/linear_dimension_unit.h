#pragma once

#include <QString>

namespace orbilume::domain {

/// The length units of a drawing ("$INSUNITS" codes 0 to 7) that the
/// structure import understands.
enum class LinearDimensionUnit
{
    unitless = 0,
    inches = 1,
    feet = 2,
    miles = 3,
    millimeters = 4,
    centimeters = 5,
    meters = 6,
    kilometers = 7,
};

/// The unit whose code is `text` read as an integer; `unitless` for text that
/// is not an integer and for codes outside 0 to 7.
LinearDimensionUnit findLinearDimensionUnit(const QString &text);
/// How many metres one drawing unit is; 1.0 for `unitless`.
double factorToMeters(LinearDimensionUnit unit);

} // namespace orbilume::domain
