#pragma once

#include <QWidget>

namespace orbilume::presentation {

/// The divider: a line of one pixel across the width of a layout.
struct QvDivider
{
    /// In the theme's divider colour (key "QvDivider").
    static QWidget *line();
};

} // namespace orbilume::presentation
