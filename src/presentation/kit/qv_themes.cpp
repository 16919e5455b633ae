/*
 * Builds the light and the dark theme from fixed colour values and hands out one shared, read-only
 * instance of each. A theme is assembled on the first call of its getter, and later calls return a
 * reference to that same object. The two builders fill the same fields in the same order, so they
 * can be compared side by side.
 */
#include "presentation/kit/qv_themes.h"

namespace orbilume::presentation {

namespace {

// QColor's own constructor from a QRgb ignores the alpha byte, while fromRgba keeps it. The shadow
// 0x4D000000 relies on this: its alpha is 77 of 255, about 30 %, and it would otherwise turn solid
// black.
QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QvThemeData makeLight()
{
    QvThemeData t;
    // The values go in by position, in the order QvColorScheme declares its members. Since all but
    // the first are colours, a swapped pair or a reordered struct would still compile.
    t.colorScheme = {QvBrightness::light, argb(0xFF000000), argb(0xFFFFFFFF), argb(0xFF000000),
                     argb(0xFFE5E5E5),    argb(0xFF000000), argb(0xFFF2F2F2), argb(0xFFCF0000),
                     argb(0xFFFFFFFF),    argb(0xFFFFFFFF), argb(0xFF000000), argb(0xFFFFFFFF),
                     argb(0xFF000000),    argb(0xFFE5E5E5), argb(0x4D000000)};
    t.primaryColor = argb(0xFF000000);
    t.primaryColorLight = argb(0xFFF2F2F2);
    t.scaffoldBackgroundColor = argb(0xFFFFFFFF);
    t.secondaryHeaderColor = argb(0xFFF2F2F2);
    t.disabledColor = argb(0xFFF2F2F2);
    t.unselectedWidgetColor = argb(0xFFF2F2F2);
    t.dividerColor = argb(0xFFE5E5E5);
    t.hintColor = argb(0xFF888888);
    t.shadowColor = argb(0x4D000000);
    t.iconColor = argb(0xFF000000);
    t.progressIndicatorColor = argb(0xFF000000);
    t.cursorColor = argb(0xFF000000);
    t.selectionColor = argb(0xFFE5E5E5);
    t.appBarBackgroundColor = argb(0xFF000000);
    t.tabBarIndicatorColor = argb(0xFF000000);
    t.tabBarLabelStyle = QvTextStyles::semiBold16().withColor(argb(0xFFFFFFFF));
    t.snackBarBackgroundColor = argb(0xFFFFFFFF);
    // The extensions must be of the same kind as the brightness set above, because isDark() looks
    // at that alone.
    t.colors = QvColorExtension::light();
    t.texts = QvTextExtension::light();
    t.snackBar = QvSnackBarExtension::light();
    return t;
}

QvThemeData makeDark()
{
    QvThemeData t;
    // Same positions as in makeLight(): primary and onPrimary trade places to white and black,
    // while the error red stays the same.
    t.colorScheme = {QvBrightness::dark, argb(0xFFFFFFFF), argb(0xFF000000), argb(0xFF2C2C2C),
                     argb(0xFF2C2C2C),   argb(0xFF000000), argb(0xFF2C2C2C), argb(0xFFCF0000),
                     argb(0xFF000000),   argb(0xFF121212), argb(0xFFFFFFFF), argb(0xFF121212),
                     argb(0xFFFFFFFF),   argb(0xFF3C3C3C), argb(0x4D000000)};
    t.primaryColor = argb(0xFFFFFFFF);
    t.primaryColorLight = argb(0xFF2C2C2C);
    t.scaffoldBackgroundColor = argb(0xFF121212);
    t.secondaryHeaderColor = argb(0xFF2C2C2C);
    t.disabledColor = argb(0xFF1B1B1B);
    t.unselectedWidgetColor = argb(0xFF3C3C3C);
    t.dividerColor = argb(0xFFE5E5E5);
    t.hintColor = argb(0xFF888888);
    t.shadowColor = argb(0x4D000000);
    t.iconColor = argb(0xFFFFFFFF);
    t.progressIndicatorColor = argb(0xFF000000);
    t.cursorColor = argb(0xFFFFFFFF);
    t.selectionColor = argb(0xFFE5E5E5);
    t.appBarBackgroundColor = argb(0xFF000000);
    t.tabBarIndicatorColor = argb(0xFFFFFFFF);
    t.tabBarLabelStyle = QvTextStyles::semiBold16().withColor(argb(0xFFFFFFFF));
    t.snackBarBackgroundColor = argb(0xFF121212);
    t.colors = QvColorExtension::dark();
    t.texts = QvTextExtension::dark();
    t.snackBar = QvSnackBarExtension::dark();
    return t;
}

} // namespace

const QvThemeData &QvThemes::lightTheme()
{
    // A local static is built once, even if several threads ask at the same time, and the
    // reference stays valid until the program ends.
    static const QvThemeData theme = makeLight();
    return theme;
}

const QvThemeData &QvThemes::darkTheme()
{
    static const QvThemeData theme = makeDark();
    return theme;
}

} // namespace orbilume::presentation
