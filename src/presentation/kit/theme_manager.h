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
/// brightness is read from the platform's palette: at start, and again
/// whenever the platform reports a theme change; an explicit choice
/// overrides it.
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

    /// Takes the platform's palette after a theme change; in system mode a
    /// change of brightness switches the theme.
    void platformPaletteChanged(const QPalette &platformPalette);

Q_SIGNALS:
    void themeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeManager();
    void apply();
    /// The platform's palette, read while the application palette is reset.
    static QPalette readPlatformPalette();

    QPalette m_platformPalette;
    ThemeMode m_mode = ThemeMode::system;
};

/// The theme in force.
inline const QvThemeData &qvTheme()
{
    return ThemeManager::instance().theme();
}

} // namespace orbilume::presentation
