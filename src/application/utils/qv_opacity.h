#pragma once

namespace orbilume::application {

/// Opacity levels of content: normal, dimmed while loading or disabled,
/// dimmed as not selectable, and not shown. The floor plan's device
/// positions carry one, so the levels live below the screens.
enum class QvOpacity
{
    active,
    inactive,
    notSelectable,
    invisible,
};

constexpr double opacityValue(QvOpacity level)
{
    switch (level) {
    case QvOpacity::active: return 1.0;
    case QvOpacity::inactive: return 0.5;
    case QvOpacity::notSelectable: return 0.2;
    case QvOpacity::invisible: return 0.0;
    }
    return 1.0;
}

} // namespace orbilume::application
