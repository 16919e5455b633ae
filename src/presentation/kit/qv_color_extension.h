#pragma once

#include "presentation/kit/qv_theme_extension.h"

#include <QColor>

namespace orbilume::presentation {

// name, light value, dark value. `avatarFill` and `surfaceEdge` are colours
// the theme values leave open, each at least 3:1 against what it stands on:
// the user's avatar on the menu's card; the edge of a dialog or a plan sheet
// against the dimmed page or the plan.
#define QV_COLOR_EXTENSION_FIELDS(X)                                                               \
    X(tileBorder, 0xFFE5E5E5, 0xFF3C3C3C)                                                          \
    X(dropdownBorder, 0xFFF2F2F2, 0xFFFFFFFF)                                                      \
    X(selectedBorder, 0xFF000000, 0xFFFFFFFF)                                                      \
    X(strongForeground, 0xFF000000, 0xFFFFFFFF)                                                    \
    X(success, 0xFF73BC0A, 0xFF73BC0A)                                                             \
    X(muted, 0xFFE5E5E5, 0xFF888888)                                                               \
    X(buttonFill, 0xFF000000, 0xFFFFFFFF)                                                          \
    X(onButtonFill, 0xFFFFFFFF, 0xFF2C2C2C)                                                        \
    X(buttonFillDisabled, 0xFF888888, 0xFF1B1B1B)                                                  \
    X(onButtonFillDisabled, 0xFFFFFFFF, 0xFF888888)                                                \
    X(activeButtonFill, 0xFFCF0000, 0xFFCF0000)                                                    \
    X(outlineButtonFill, 0x00000000, 0x00000000)                                                   \
    X(outlineButtonContent, 0xFF000000, 0xFFFFFFFF)                                                \
    X(outlineButtonFillDisabled, 0x00000000, 0x00000000)                                           \
    X(outlineButtonContentDisabled, 0xFFE5E5E5, 0xFF888888)                                        \
    X(onActiveTonalFill, 0xFFFFFFFF, 0xFFFFFFFF)                                                   \
    X(activeTonalFillDisabled, 0xFF888888, 0xFF1B1B1B)                                             \
    X(onActiveTonalFillDisabled, 0xFFFFFFFF, 0xFF888888)                                           \
    X(activeTonalFill, 0xFFCF0000, 0xFFCF0000)                                                     \
    X(avatarFill, 0xFF2C2C2C, 0xFF767676)                                                          \
    X(surfaceEdge, 0xFF8C8C8C, 0xFF666666)

/// The named colours every kit component reads from the current theme.
struct QvColorExtension : QvThemeExtension
{
#define QV_DECLARE_COLOR(name, light, dark) QColor name;
    QV_COLOR_EXTENSION_FIELDS(QV_DECLARE_COLOR)
#undef QV_DECLARE_COLOR

    static QvColorExtension light();
    static QvColorExtension dark();

    /// Every colour interpolated towards `other` at t; an extension of
    /// another kind leaves this one unchanged.
    QvColorExtension lerp(const QvThemeExtension &other, qreal t) const;
};

} // namespace orbilume::presentation
