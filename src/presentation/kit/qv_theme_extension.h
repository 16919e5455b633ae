#pragma once

namespace orbilume::presentation {

/// A named group of theme values that a theme carries besides its palette.
/// Each kind interpolates only with an extension of its own kind.
struct QvThemeExtension
{
    virtual ~QvThemeExtension() = default;
};

} // namespace orbilume::presentation
