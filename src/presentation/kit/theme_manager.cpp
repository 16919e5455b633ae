/*
 * Chooses the light or dark theme from the mode and the stored platform palette, and pushes its
 * palette and font into QApplication. A platform change comes in through the event filter and is
 * applied at once or, with a clock, blended frame by frame; setMode() goes straight to apply().
 * While a fade runs, m_shown holds the blend, and theme() returns it instead of the target.
 */
#include "presentation/kit/theme_manager.h"

#include "presentation/kit/qv_themes.h"

#include <QApplication>
#include <QEvent>
#include <QStyleFactory>

namespace orbilume::presentation {

ThemeManager &ThemeManager::instance()
{
    static ThemeManager *manager = new ThemeManager; // lives as long as the process
    return *manager;
}

// The platform palette is taken in the initialiser list, before apply() puts the theme's own
// palette on the application.
ThemeManager::ThemeManager()
    : m_platformPalette(QGuiApplication::palette())
{
    if (auto *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    apply();
    // Every window receives the platform's theme change; the filter on the
    // application sees it once per window and reacts only to a new brightness.
    QCoreApplication::instance()->installEventFilter(this);
}

bool ThemeManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ThemeChange && watched->isWindowType()) {
        platformPaletteChanged(readPlatformPalette());
    }
    return QObject::eventFilter(watched, event);
}

QPalette ThemeManager::readPlatformPalette()
{
    // A default palette hands the application back to the platform's own.
    const QPalette applied = QGuiApplication::palette();
    QApplication::setPalette(QPalette());
    QPalette platform = QGuiApplication::palette();
    QApplication::setPalette(applied);
    return platform;
}

void ThemeManager::platformPaletteChanged(const QPalette &platformPalette)
{
    // Both are taken before m_platformPalette changes, because they depend on it. The copy may
    // itself be a blend, so a change during a fade starts from what is on screen.
    const bool wasDark = isDarkMode();
    QvThemeData shown = theme();
    m_platformPalette = platformPalette;
    if (wasDark == isDarkMode()) {
        return;
    }
    if (m_clock) {
        fadeFrom(std::move(shown));
    } else {
        apply();
    }
}

void ThemeManager::setAnimationClock(core::Clock *clock)
{
    const bool fading = m_shown.has_value();
    m_clock = clock;
    if (fading) {
        apply();
    }
}

void ThemeManager::fadeFrom(QvThemeData from)
{
    m_fadeStart = std::move(from);
    m_fadeStarted = m_clock->monotonic();
    nextFrame();
}

void ThemeManager::nextFrame()
{
    // About sixty frames a second.
    constexpr core::Milliseconds frame{16};
    // 80 ms into the 200 ms fade gives t = 0.4.
    const qreal t = qreal((m_clock->monotonic() - m_fadeStarted).count()) / kFadeDuration.count();
    if (t >= 1.0) {
        apply();
        return;
    }
    m_shown = QvThemeData::lerp(m_fadeStart, target(), t);
    QApplication::setPalette(m_shown->palette());
    Q_EMIT themeChanged();
    m_frame = m_clock->startTimer(frame, [this] { nextFrame(); });
}

void ThemeManager::setMode(ThemeMode mode)
{
    if (mode == m_mode) {
        return;
    }
    const bool wasDark = isDarkMode();
    m_mode = mode;
    // Going from system to dark on a dark platform changes nothing visible, so no signal is sent.
    if (wasDark != isDarkMode()) {
        apply();
    }
}

bool ThemeManager::isDarkMode() const
{
    switch (m_mode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system: break;
    }
    return isDarkPalette(m_platformPalette);
}

const QvThemeData &ThemeManager::theme() const
{
    return m_shown ? *m_shown : target();
}

const QvThemeData &ThemeManager::target() const
{
    return isDarkMode() ? QvThemes::darkTheme() : QvThemes::lightTheme();
}

bool ThemeManager::isDarkPalette(const QPalette &palette)
{
    // Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness()
           < palette.color(QPalette::WindowText).lightness();
}

void ThemeManager::apply()
{
    // The pending frame and the blend go first, so that theme() below returns the target.
    m_frame = {};
    m_shown.reset();
    const QvThemeData &current = theme();
    QApplication::setPalette(current.palette());
    QApplication::setFont(current.texts.listEntry.font());
    Q_EMIT themeChanged();
}

} // namespace orbilume::presentation
