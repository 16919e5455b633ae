#pragma once

#include "core/clock.h"
#include "core/subscription.h"

#include <QWidget>

namespace orbilume::application {
class WifiConnectionCubit;
struct WifiConnectionState;
} // namespace orbilume::application

namespace orbilume::presentation {

/// The first page: an empty page in the light theme's primary colour that
/// starts the watch on the PC's Wi-Fi state and gives way to the connection
/// page as soon as that state is known, or after 500 ms at the latest.
class SplashPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr core::Milliseconds kMaximumDuration{500};

    SplashPage(application::WifiConnectionCubit &wifi, core::Clock &clock,
               QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// What a change of the state starts (the dialog closes, the page goes on).
    void react(const application::WifiConnectionState &state);
    void exitSplashPage();

    core::Timer m_timer;
    core::Subscription m_wifi;
    bool m_exited = false;
};

} // namespace orbilume::presentation
