/*
 * Keeps the kit's text styles in one table, QV_TEXT_EXTENSION_FIELDS, and derives a struct from
 * it. The struct expands the table to declare one QvTextStyle per row, and light(), dark() and
 * lerp() expand it again to fill or blend the same members. Adding or removing a row therefore
 * changes all of them together, while code that reads a member by name has to follow a rename. The
 * snack bar styles stand outside the table, in a struct of the same shape with its two members
 * written out.
 */
#pragma once

#include "presentation/kit/qv_text_style.h"
#include "presentation/kit/qv_theme_extension.h"

namespace orbilume::presentation {

// name, size, weight, line height, light colour, dark colour
#define QV_TEXT_EXTENSION_FIELDS(X)                                                                \
    X(filledButtonLabel, 16, 500, 1.0, 0xFFFFFFFF, 0xFFFFFFFF)                                     \
    X(filledButtonLabelNoAction, 16, 500, 1.0, 0xFFFFFFFF, 0xFFFFFFFF)                             \
    X(outlineButtonLabel, 16, 500, 1.0, 0xFF000000, 0xFFFFFFFF)                                    \
    X(tonalButtonLabel, 16, 500, 1.0, 0xFFFFFFFF, 0xFFFFFFFF)                                      \
    X(activeTonalButtonLabel, 16, 500, 1.0, 0xFFFFFFFF, 0xFFFFFFFF)                                \
    X(activeTonalButtonLabelNoAction, 16, 500, 1.0, 0xFFFFFFFF, 0xFFFFFFFF)                        \
    X(searchFieldLabel, 16, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(formFieldText, 16, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                         \
    X(formFieldLabel, 16, 400, 1.0, 0xFF888888, 0xFF888888)                                        \
    X(floatingLabel, 12, 400, 1.0, 0xFF888888, 0xFF888888)                                         \
    X(checkBoxLabel, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                         \
    X(settingsSectionTitle, 18, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                  \
    X(body, 16, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                                  \
    X(caption, 12, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                               \
    X(infoTileTitle, 20, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                         \
    X(infoTileText, 14, 400, 1.0, 0xFF888888, 0xFF888888)                                          \
    X(tileTitle, 16, 500, 1.0, 0xFF000000, 0xFFFFFFFF)                                             \
    X(tileFooter, 12, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                            \
    X(tileDetail, 10, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                            \
    X(tileDetailSecondary, 12, 400, 1.0, 0xFF888888, 0xFF888888)                                   \
    X(dropdownText, 16, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                          \
    X(sliderValueText, 30, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                       \
    X(sliderUnit, 12, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                            \
    X(listEntry, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                             \
    X(listEntryEmphasis, 14, 500, 1.0, 0xFF000000, 0xFFFFFFFF)                                     \
    X(sectionHeader, 16, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                         \
    X(infoBubble, 8, 600, 1.0, 0xFFFFFFFF, 0xFF2C2C2C)                                             \
    X(appBarTitleLarge, 30, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(appBarSubtitleLarge, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                   \
    X(appBarTitle, 20, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                           \
    X(appBarSubtitle, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                        \
    X(menuHeader, 20, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                            \
    X(contextMenuEntry, 16, 400, 1.5, 0xFF000000, 0xFFFFFFFF)                                      \
    X(contextMenuEntryDisabled, 16, 400, 1.5, 0xFF888888, 0xFF888888)                              \
    X(contextMenuFooter, 12, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                     \
    X(dialogTitleLarge, 30, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(dialogTitle, 20, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                           \
    X(groupSectionHeader, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                    \
    X(headline, 40, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                              \
    X(discoveryStatus, 20, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                       \
    X(menubarLabel, 10, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                          \
    X(statusIndicatorText, 10, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                   \
    X(dashboardCaption, 16, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(deviceTileCount, 12, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                       \
    X(brightnessValue, 30, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                       \
    X(sceneContentText, 12, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(lightTypeCaption, 14, 400, 1.0, 0xFF000000, 0xFFFFFFFF)                                      \
    X(lightCount, 40, 600, 1.0, 0xFF000000, 0xFFFFFFFF)                                            \
    X(projectStructureTitle, 20, 600, 1.0, 0xFF000000, 0xFFFFFFFF)

/// The named text styles every kit component reads from the current theme.
struct QvTextExtension : QvThemeExtension
{
// Just the name is used here: the row for body becomes "QvTextStyle body;". The macro still takes
// six parameters because the table passes six to whichever macro it is given. A
// default-constructed extension thus holds QvTextStyle's defaults, size 14 and an invalid colour,
// until light(), dark() or lerp() assigns the styles.
#define QV_DECLARE_STYLE(name, size, weight, height, light, dark) QvTextStyle name;
    // Row names become member names, so each has to be unique; a repeated one fails to compile.
    // The helper macro is undefined right after use to keep it out of including files, but the
    // table macro has to stay defined because qv_text_extension.cpp expands it as well.
    QV_TEXT_EXTENSION_FIELDS(QV_DECLARE_STYLE)
#undef QV_DECLARE_STYLE

    static QvTextExtension light();
    // Sizes, weights and line heights equal those of light(), since both read the same columns;
    // the colour column is what differs. For example, body goes from opaque black to opaque white,
    // filledButtonLabel is white in both, and infoBubble goes from white to 0xFF2C2C2C.
    static QvTextExtension dark();

    /// Every style interpolated towards `other` at t; an extension of
    /// another kind leaves this one unchanged.
    QvTextExtension lerp(const QvThemeExtension &other, qreal t) const;
};

/// The two text styles of snack bars.
struct QvSnackBarExtension : QvThemeExtension
{
    // Opaque black from light() and opaque white from dark(), at size 14 and weight 400 in both.
    QvTextStyle primaryTextStyle;
    // The same grey, 0xFF888888, in light and dark, so blending between those two leaves this
    // style unchanged.
    QvTextStyle secondaryTextStyle;

    static QvSnackBarExtension light();
    static QvSnackBarExtension dark();
    // Follows the rule of QvTextExtension::lerp(): an extension of another kind gives back a copy
    // of this one, whatever t is. Halfway between light and dark the primary text has 128 in each
    // of red, green and blue, from qRound(127.5).
    QvSnackBarExtension lerp(const QvThemeExtension &other, qreal t) const;
};

} // namespace orbilume::presentation
