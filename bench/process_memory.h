#pragma once

namespace orbilume::bench {

/// One line of /proc/self/status in kilobytes ("VmHWM:", "VmRSS:").
long statusKilobytes(const char *name);

/// Returns freed memory to the system and starts the peak ("VmHWM") afresh
/// at the current resident size, which it returns.
long resetPeakKilobytes();

} // namespace orbilume::bench
