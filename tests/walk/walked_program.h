#pragma once

#include "application/platform_interfaces/wifi_connectivity_status.h"
#include "core/service_registry.h"
#include "presentation/kit/theme_manager.h"
#include "support/fake_clock.h"
#include "support/platform/fake_wifi_connection_repository.h"

#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orbilume::app {
class MainWindow;
}

namespace orbilume::domain {
class OrbilumeAdvertisement;
}

namespace orbilume::presentation {
class FloorPlanRenderer;
class LoginSources;
class PageRouteInfo;
class SetupView;
} // namespace orbilume::presentation

namespace orbilume::walk {

/// The program composed as `main` composes it, in its window at one size
/// and theme, with the services that need a desktop replaced (secrets in
/// memory, a scripted network state and DNS-SD service, virtual time for
/// its timers). Every look-up is by object name and throws `WalkFailure`
/// when the control is not on screen.
class WalkedProgram
{
public:
    WalkedProgram(presentation::ThemeMode theme, QSize size);
    ~WalkedProgram();

    WalkedProgram(const WalkedProgram &) = delete;
    WalkedProgram &operator=(const WalkedProgram &) = delete;

    QWidget *window() const;
    core::ServiceRegistry &registry() { return m_registry; }

    /// The visible control named `name` (the topmost when several are), or null.
    QWidget *visible(const QString &name) const;
    /// The same, throwing when it is not on screen.
    QWidget *require(const QString &name) const;
    /// Of the visible controls named `name`, the `row`-th from the top
    /// (0 first), or null: for the rows of a list that share one name.
    QWidget *visibleRow(const QString &name, int row) const;
    /// Runs the event loop until `name` is on screen or `within` has passed
    /// on the wall clock; answers whether it came.
    bool appears(const QString &name, std::chrono::milliseconds within) const;
    /// Runs the event loop until `done`; throws, naming `what`, when it does not come.
    void waitFor(const QString &what, const std::function<bool()> &done) const;

    /// Types into the text field `field`, replacing its text.
    void type(const QString &field, const QString &text) const;
    void click(const QString &button) const;
    /// Clicks the `row`-th visible control named `name` from the top.
    void clickRow(const QString &name, int row) const;
    /// Scrolls the scroll areas around `name` to it; answers whether all of
    /// it is in view (a layout still settling may need another call).
    bool scrollTo(const QString &name) const;
    /// The error text the text field `field` shows, if any.
    std::optional<QString> errorOf(const QString &field) const;

    void publishNetwork(application::WifiConnectivityStatus status);
    /// Moves the program's virtual time on, firing the timers that fall due.
    void advanceClock(core::Milliseconds duration);
    /// Moves the virtual time on by `duration` as the gateway sees it pass:
    /// in steps shorter than any request's time-out, each once the requests
    /// sent meanwhile are answered. One long jump would time out a request
    /// that the gateway answers at once in real time.
    void passTime(core::Milliseconds duration);
    /// Runs the event loop until `done`, moving the virtual time on by
    /// `step` each time `wallTime` has passed on the wall clock and no
    /// request is on its way, for flows that wait on the program's clock and
    /// on real traffic at once.
    void waitAdvancingClock(const QString &what, core::Milliseconds step,
                            std::chrono::milliseconds wallTime, const std::function<bool()> &done);
    /// Logs in with the connection page's form.
    void logIn(const QString &address, const QString &user, const QString &password) const;
    /// Logs in to a gateway not met before: trusts its certificate and waits
    /// for the dashboard.
    void logInTrusting(const QString &address, const QString &user, const QString &password) const;
    /// Ends the session as the menu's logout does, back to the connection page.
    void logOut();
    /// The IP address of the gateway the session is connected to.
    QString connectedAddress();
    /// Shows the session's tab `tabRouteName` ("DevicesTabRouter"), as the
    /// menu bar does; for pages no control of the program leads to yet.
    void openTab(const QString &tabRouteName) const;
    /// Pushes `route` on the open tab's router, as the page's tile would.
    void push(const presentation::PageRouteInfo &route) const;
    /// Opens the dashboard's menu and takes its entry `entry` once the
    /// menu has slid in.
    void chooseInDashboardMenu(const QString &entry) const;
    /// The root stack's route names, bottom first.
    QStringList rootStack() const;

    /// Opens the login dialog of a found gateway over the connection page
    /// with the page's login sources; no control leads to it yet.
    void openInsertPasswordDialog(domain::OrbilumeAdvertisement advertisement);
    /// The files the program's next file choice answers with, as if the
    /// user picked them in the desktop's dialog.
    void chooseFiles(QStringList paths);
    /// Ends the topmost dialog by back navigation (Esc).
    void closeDialog();
    /// Whether a side sheet is open; puts every open one at its place at
    /// once (a sheet opened from a press may not have started its slide
    /// yet), so that the picture shows it.
    bool sideSheetsInPlace() const;
    /// Whether the dashboard shows the site: its scenes are read and no
    /// tile has its loading look any more (a user who is no administrator
    /// gets no preloading, so the sections read the gateway one by one).
    bool dashboardShowsTheSite() const;
    /// Whether no tile on screen has its loading look.
    bool nothingLoading() const;
    /// The floor plan on screen once it shows its device positions, or null.
    presentation::FloorPlanRenderer *planOnScreen() const;
    /// Presses the button of the kit switch `name` (the switch is a frame
    /// around it).
    void flip(const QString &name) const;
    /// Waits for the one-time hint dialog a page opens, then closes it.
    void closeHint();
    /// Where the program writes its documents (the acceptance protocols).
    QString documentsFolder() const;

private:
    std::shared_ptr<presentation::LoginSources> loginSources();
    /// Whether the program's REST caller has a request on its way.
    bool requestInFlight();

    test::FakeClock m_clock;
    QTemporaryDir m_dir;
    std::shared_ptr<test::FakeWifiConnectionRepository> m_wifi;
    core::ServiceRegistry m_registry;
    std::unique_ptr<app::MainWindow> m_window;
    presentation::SetupView *m_view = nullptr;
};

/// Sends the mouse event `type` to `target` itself at its point `local`,
/// placed in its window as the window system would place it (a floor plan
/// takes the press even where its button menu lies above it).
void sendMouse(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons);

} // namespace orbilume::walk
