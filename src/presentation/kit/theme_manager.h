#pragma once

#include "core/clock.h"
#include "presentation/kit/qv_theme_data.h"

#include <QObject>
#include <QPalette>

#include <optional>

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
/// overrides it. A switch the platform brings fades over 200 ms once a clock
/// is given; an explicit choice switches at once.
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

    /// The clock that paces the fade and the kit's other timed looks (the
    /// scroll bars going); nullptr (the default) makes every switch
    /// immediate and ends a running fade.
    void setAnimationClock(core::Clock *clock);
    core::Clock *animationClock() const { return m_clock; }

    static constexpr core::Milliseconds kFadeDuration{200};

Q_SIGNALS:
    void themeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ThemeManager();
    void apply();
    const QvThemeData &target() const;
    void fadeFrom(QvThemeData from);
    void nextFrame();
    /// The platform's palette, read while the application palette is reset.
    static QPalette readPlatformPalette();

    QPalette m_platformPalette;
    ThemeMode m_mode = ThemeMode::system;
    core::Clock *m_clock = nullptr;
    /// While a fade runs: the theme it started from, when it started, the
    /// theme shown now and the timer of the next frame.
    QvThemeData m_fadeStart;
    core::Milliseconds m_fadeStarted{0};
    std::optional<QvThemeData> m_shown;
    core::Timer m_frame;
};

/// The theme in force.
inline const QvThemeData &qvTheme()
{
    return ThemeManager::instance().theme();
}

} // namespace orbilume::presentation
