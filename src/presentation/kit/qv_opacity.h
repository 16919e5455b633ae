#pragma once

namespace orbilume::presentation {

/// Opacity levels of content: normal, dimmed while loading or disabled,
/// dimmed as not selectable, and not shown.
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
    case QvOpacity::inactive: return 0.4;
    case QvOpacity::notSelectable: return 0.25;
    case QvOpacity::invisible: return 0.0;
    }
    return 1.0;
}

} // namespace orbilume::presentation
