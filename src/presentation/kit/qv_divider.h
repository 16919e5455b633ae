#pragma once

#include <QColor>
#include <QWidget>

namespace orbilume::presentation {

/// A line 1 px thick across its parent's width (or height), in `color`,
/// by default the theme's divider colour.
QWidget *qvDivider(Qt::Orientation orientation = Qt::Horizontal, QColor color = {});

} // namespace orbilume::presentation
