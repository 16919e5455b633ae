#pragma once

#include "presentation/kit/qv_theme_data.h"

#include <QObject>
#include <QPalette>

namespace orbilume::presentation {

enum class ThemeMode
{
    system, ///< follow the platform's brightness
    light,
    dark,
};

/// Holds the theme in force and carries it into the application: the palette
/// and the default font of Qt's own widgets, and a change signal on which kit
/// widgets repaint. Qt 6.4 has no colour-scheme hint, so the platform's
/// brightness is read from the palette the platform gave the application
/// before the first theme was applied; an explicit choice overrides it.
class ThemeManager : public QObject
{
    Q_OBJECT

public:
    static ThemeManager &instance();

    ThemeMode mode() const { return m_mode; }
    void setMode(ThemeMode mode);

    bool isDarkMode() const;
    const QvThemeData &theme() const;

    /// Whether the platform's own palette is dark (window colour darker than its text).
    static bool isDarkPalette(const QPalette &palette);

Q_SIGNALS:
    void themeChanged();

private:
    ThemeManager();
    void apply();

    QPalette m_platformPalette;
    ThemeMode m_mode = ThemeMode::system;
};

/// The theme in force.
inline const QvThemeData &qvTheme()
{
    return ThemeManager::instance().theme();
}

} // namespace orbilume::presentation
