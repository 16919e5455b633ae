#pragma once

#include "presentation/kit/qv_color_extension.h"
#include "presentation/kit/qv_text_extension.h"

#include <QColor>
#include <QPalette>

namespace orbilume::presentation {

enum class QvBrightness
{
    light,
    dark,
};

/// The colour scheme of a theme.
struct QvColorScheme
{
    QvBrightness brightness = QvBrightness::light;
    QColor primary, onPrimary, primaryContainer;
    QColor secondary, onSecondary, secondaryContainer;
    QColor error, onError;
    QColor surface, onSurface;
    QColor background, onBackground;
    QColor outline, shadow;
};

/// One complete theme: its scheme, the theme-wide colours and the three
/// extensions that kit components read.
struct QvThemeData
{
    QvColorScheme colorScheme;
    QColor primaryColor;
    QColor primaryColorLight;
    QColor scaffoldBackgroundColor;
    QColor secondaryHeaderColor; ///< the filled input background
    QColor disabledColor;
    QColor unselectedWidgetColor;
    QColor dividerColor;
    QColor hintColor;
    QColor shadowColor;
    QColor iconColor;
    QColor progressIndicatorColor;
    QColor cursorColor;
    QColor selectionColor;
    QColor appBarBackgroundColor;
    QColor tabBarIndicatorColor;
    QvTextStyle tabBarLabelStyle;
    QColor snackBarBackgroundColor;
    QvColorExtension colors;
    QvTextExtension texts;
    QvSnackBarExtension snackBar;

    bool isDark() const { return colorScheme.brightness == QvBrightness::dark; }

    /// The application palette that carries this theme into Qt's own widgets.
    QPalette palette() const;

    /// Every colour and text style interpolated from `a` to `b` at t; the
    /// brightness is a's up to the half and b's from there.
    static QvThemeData lerp(const QvThemeData &a, const QvThemeData &b, qreal t);
};

} // namespace orbilume::presentation
