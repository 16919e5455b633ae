#pragma once

namespace orbilume::application {

/// The dynamic value correction is held as 10..110 and shown as the slider
/// tick 0..100 running the other way; the two conversions are each other's
/// inverse.
struct ExtendedParametersConstants
{
    static constexpr int dynamicCorrectionValueToTick(int value) { return 110 - value; }
    static constexpr int tickToDynamicCorrectionValue(int tick) { return 110 - tick; }
};

} // namespace orbilume::application
