#pragma once

namespace orbilume::presentation {

/// The longest password the gateway takes (a user's or a Wi-Fi network's);
/// password fields must hold one whole.
inline constexpr int kPasswordMaxLength = 40;

} // namespace orbilume::presentation
