#pragma once

#include "presentation/kit/qv_theme_data.h"

namespace orbilume::presentation {

/// The two themes of the program, each made once.
class QvThemes
{
public:
    static const QvThemeData &lightTheme();
    static const QvThemeData &darkTheme();
};

} // namespace orbilume::presentation
