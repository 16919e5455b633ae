#include "presentation/kit/qv_theme_data.h"

namespace orbilume::presentation {

QPalette QvThemeData::palette() const
{
    QPalette p;
    const QColor hint = hintColor;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, scaffoldBackgroundColor);
        p.setColor(group, QPalette::WindowText, colorScheme.onBackground);
        p.setColor(group, QPalette::Base, colorScheme.surface);
        p.setColor(group, QPalette::AlternateBase, secondaryHeaderColor);
        p.setColor(group, QPalette::Text, colorScheme.onSurface);
        p.setColor(group, QPalette::PlaceholderText, hint);
        p.setColor(group, QPalette::Button, colorScheme.surface);
        p.setColor(group, QPalette::ButtonText, colorScheme.onSurface);
        p.setColor(group, QPalette::Highlight, isDark() ? QColor(0xFF3C3C3C) : selectionColor);
        p.setColor(group, QPalette::HighlightedText, colorScheme.onSurface);
        p.setColor(group, QPalette::ToolTipBase, colorScheme.onSurface);
        p.setColor(group, QPalette::ToolTipText, colorScheme.surface);
        p.setColor(group, QPalette::Link, colorScheme.primary);
        p.setColor(group, QPalette::Light, dividerColor);
        p.setColor(group, QPalette::Mid, colors.tileBorder);
        p.setColor(group, QPalette::Dark, hint);
        p.setColor(group, QPalette::Shadow, shadowColor);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, scaffoldBackgroundColor);
    p.setColor(QPalette::Disabled, QPalette::Base, colorScheme.surface);
    p.setColor(QPalette::Disabled, QPalette::Button, colorScheme.surface);
    p.setColor(QPalette::Disabled, QPalette::WindowText, hint);
    p.setColor(QPalette::Disabled, QPalette::Text, hint);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, hint);
    p.setColor(QPalette::Disabled, QPalette::PlaceholderText, hint);
    return p;
}

} // namespace orbilume::presentation
