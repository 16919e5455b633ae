#pragma once

#include <cmath>

namespace orbilume::bench {

/// The exponent k of cost ~ size^k between two sizes; 0 while either cost is
/// not positive.
inline double growthExponent(double smallSize, double smallCost, double largeSize, double largeCost)
{
    return smallCost > 0 && largeCost > 0 && largeSize != smallSize
               ? std::log(largeCost / smallCost) / std::log(largeSize / smallSize)
               : 0.0;
}

} // namespace orbilume::bench
