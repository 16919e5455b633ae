/*
 * Turns a theme into the QPalette that Qt's own widgets draw with, and blends two themes into one
 * that lies between them. palette() only reads the theme, and lerp() returns a new value and
 * leaves both inputs alone, so a blended theme can be turned into a palette just like a fixed one.
 * The two meet in isDark(): lerp() settles the brightness, and palette() picks its highlight
 * colour by it.
 */
#include "presentation/kit/qv_theme_data.h"

#include "presentation/kit/qv_text_style.h"

namespace orbilume::presentation {

QPalette QvThemeData::palette() const
{
    QPalette p;
    const QColor hint = hintColor;
    // Active and Inactive get the same colours, so widgets keep their look when their window loses
    // focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, scaffoldBackgroundColor);
        p.setColor(group, QPalette::WindowText, colorScheme.onBackground);
        p.setColor(group, QPalette::Base, colorScheme.surface);
        p.setColor(group, QPalette::AlternateBase, secondaryHeaderColor);
        p.setColor(group, QPalette::Text, colorScheme.onSurface);
        p.setColor(group, QPalette::PlaceholderText, hint);
        p.setColor(group, QPalette::Button, colorScheme.surface);
        p.setColor(group, QPalette::ButtonText, colorScheme.onSurface);
        // The text on the highlight is onSurface. The dark theme pairs a white onSurface with a
        // selectionColor of 0xFFE5E5E5, which would be hard to read, so a dark grey stands in for
        // it.
        p.setColor(group, QPalette::Highlight, isDark() ? QColor(0xFF3C3C3C) : selectionColor);
        p.setColor(group, QPalette::HighlightedText, colorScheme.onSurface);
        // Tooltips swap the surface pair, which gives white text on black in the light theme.
        p.setColor(group, QPalette::ToolTipBase, colorScheme.onSurface);
        p.setColor(group, QPalette::ToolTipText, colorScheme.surface);
        p.setColor(group, QPalette::Link, colorScheme.primary);
        p.setColor(group, QPalette::Light, dividerColor);
        p.setColor(group, QPalette::Mid, colors.tileBorder);
        p.setColor(group, QPalette::Dark, hint);
        p.setColor(group, QPalette::Shadow, shadowColor);
    }
    // Disabled widgets keep their normal backgrounds, and their text roles all fall back to the
    // hint colour, so only the writing looks faded.
    p.setColor(QPalette::Disabled, QPalette::Window, scaffoldBackgroundColor);
    p.setColor(QPalette::Disabled, QPalette::Base, colorScheme.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, colorScheme.surface);
    p.setColor(QPalette::Disabled, QPalette::WindowText, hint);
    p.setColor(QPalette::Disabled, QPalette::Text, hint);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, hint);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, hint);
    return p;
}

QvThemeData QvThemeData::lerp(const QvThemeData &a, const QvThemeData &b, qreal t)
{
    const auto mix = [t](const QColor &from, const QColor &to) {
        return QvTextStyle::lerp(from, to, t);
    };
    // The copy supplies what is not blended below, which is the brightness: t = 0.49 keeps a's, t
    // = 0.5 already takes b's. A field added to the theme but not to the lists below would jump at
    // the half in the same way.
    QvThemeData d = t < 0.5 ? a : b;
    const QvColorScheme &x = a.colorScheme;
    const QvColorScheme &y = b.colorScheme;
    QvColorScheme &s = d.colorScheme;
    // Pointers to members let one loop read the same field from both schemes and write it to the
    // result.
    for (auto field :
         {&QvColorScheme::primary, &QvColorScheme::onPrimary, &QvColorScheme::primaryContainer,
          &QvColorScheme::secondary, &QvColorScheme::onSecondary,
          &QvColorScheme::secondaryContainer, &QvColorScheme::error, &QvColorScheme::onError,
          &QvColorScheme::surface, &QvColorScheme::onSurface, &QvColorScheme::background,
          &QvColorScheme::onBackground, &QvColorScheme::outline, &QvColorScheme::shadow}) {
        s.*field = mix(x.*field, y.*field);
    }
    for (auto field :
         {&QvThemeData::primaryColor, &QvThemeData::primaryColorLight,
          &QvThemeData::scaffoldBackgroundColor, &QvThemeData::secondaryHeaderColor,
          &QvThemeData::disabledColor, &QvThemeData::unselectedWidgetColor,
          &QvThemeData::dividerColor, &QvThemeData::hintColor, &QvThemeData::shadowColor,
          &QvThemeData::iconColor, &QvThemeData::progressIndicatorColor, &QvThemeData::cursorColor,
          &QvThemeData::selectionColor, &QvThemeData::appBarBackgroundColor,
          &QvThemeData::tabBarIndicatorColor, &QvThemeData::snackBarBackgroundColor}) {
        d.*field = mix(a.*field, b.*field);
    }
    d.tabBarLabelStyle = QvTextStyle::lerp(a.tabBarLabelStyle, b.tabBarLabelStyle, t);
    d.colors = a.colors.lerp(b.colors, t);
    d.texts = a.texts.lerp(b.texts, t);
    d.snackBar = a.snackBar.lerp(b.snackBar, t);
    return d;
}

} // namespace orbilume::presentation
