/*
 * Shows a plain coloured page at the start and leaves it on whichever comes first, a known Wi-Fi
 * state or the time limit. Both paths meet in one exit that acts once and hands over to the
 * connection page through the enclosing router.
 */
#include "splash_page.h"

#include "app_routes.h"
#include "stack_router.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_themes.h"
#include "presentation/utils/follow.h"

#include <QPainter>

namespace orbilume::presentation {

SplashPage::SplashPage(application::WifiConnectionCubit &wifi, core::Clock &clock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashPage"));
    // Listening starts before the watch does, so a state sent during the start is not missed.
    m_wifi = follow(this, wifi.stream(), &SplashPage::react);
    wifi.connectionInit();
    m_timer = clock.startTimer(kMaximumDuration, [this] { exitSplashPage(); });
}

void SplashPage::react(const application::WifiConnectionState &state)
{
    if (state.kind != application::WifiConnectionState::Kind::unknown) {
        exitSplashPage();
    }
}

void SplashPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QvThemes::lightTheme().colorScheme.primary);
}

void SplashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QvResponsive::printDeviceViewportInfo(this);
}

void SplashPage::exitSplashPage()
{
    // The state and the timer may both ask to leave; only the first request counts.
    if (m_exited) {
        return;
    }
    m_exited = true;
    m_timer.cancel();
    m_wifi = {};
    if (StackRouter *router = StackRouter::of(this)) {
        router->replace(ConnectionRoute());
    }
}

} // namespace orbilume::presentation
