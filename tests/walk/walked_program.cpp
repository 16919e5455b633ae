/*
 * Runs the real main window in a test environment and lets a walk use it as a person would: by
 * finding visible controls by name, clicking, typing and waiting. The constructor fills the
 * registry, builds the window and shows it; the destructor takes them down in an order that lets
 * pending work end. Controls are looked up through `visible` and `require`, and waits go through
 * `waitFor`, which throws a `WalkFailure` with the root stack when the limit passes. Two times are
 * at work: waits are limited in real time, while the program's own pauses end only when the test
 * clock is advanced.
 */
#include "walked_program.h"

#include "walk_failure.h"

#include "app/app_shell.h"
#include "app/app_test_environment.h"
#include "app/environment.h"
#include "app/main_window.h"
#include "application/connectivity/wifi_connection_cubit.h"
#include "application/credentials/connection_preferences.h"
#include "application/credentials/stored_autocomplete_preferences.h"
#include "application/discovery/orbilume_discovery_cubit.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/platform_interfaces/file_picker.h"
#include "application/session/orbilume_connection_cubit.h"
#include "core/detach.h"
#include "domain/orbilume_system/gateway_certificate_check.h"
#include "domain/orbilume_system/orbilume.h"
#include "infrastructure/rest_api/rest_caller/rest_caller.h"
#include "l10n/app_localizations.h"
#include "presentation/connection/insert_password_dialog.h"
#include "presentation/connection/login_holder_sources.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "presentation/kit/dialogs/show_qv_dialog.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_route.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_input_box.h"
#include "presentation/kit/qv_line_edit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_shimmer.h"
#include "presentation/kit/qv_text_input_field.h"
#include "presentation/kit/qv_toggle_switch.h"
#include "presentation/shell/orbilume_session_root_page.h"
#include "presentation/shell/setup_view.h"
#include "presentation/shell/stack_router.h"
#include "presentation/support/overlay_test_window.h"
#include "support/platform/fake_file_picker.h"
#include "support/run_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace orbilume::walk {

using namespace std::chrono_literals;

namespace {

// Bounds every wait for the program or the stand-in; a step that takes
// longer is taken as one the program cannot reach.
constexpr std::chrono::milliseconds kStepLimit = 30s;

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// The `QPointer` turns null if the widget is destroyed meanwhile.
QCoro::Task<> showDialog(QPointer<QWidget> context, presentation::QvDialogBuilder builder)
{
    auto showing = presentation::showQvDialog<bool>(context, std::move(builder));
    co_await showing;
}

} // namespace

// The order is fixed: the registry is filled before the shell that reads from it, and the window
// has its size before the shell is built, since the spacing depends on it.
WalkedProgram::WalkedProgram(presentation::ThemeMode theme, QSize size)
    : m_wifi(std::make_shared<test::FakeWifiConnectionRepository>())
{
    // Each walk starts the program anew: the spacing scale is fixed by this
    // window's size, as at a start of the program, not by an earlier walk's.
    presentation::Insets::resetForTests();
    app::EnvironmentOptions environment =
        test::testEnvironment(m_dir.filePath(QStringLiteral("preferences.ini")), &m_clock, m_wifi);
    // Blocks until the environment is set up, so that the registry is complete for the shell.
    test::runTask(app::configureEnvironment(m_registry, std::move(environment)));
    m_window = std::make_unique<app::MainWindow>();
    m_window->resize(size);
    m_view = app::createAppShell(m_window.get(), m_registry);
    // The root view starts on the system's brightness; the walk picks one.
    presentation::ThemeManager::instance().setMode(theme);
    m_window->showCentred();
    // The window is made the active one so that keyboard focus, and with it typed text, has a
    // place to go.
    QApplication::setActiveWindow(m_window.get());
    if (!QTest::qWaitForWindowExposed(m_window.get())) {
        throw WalkFailure(QStringLiteral("the window did not appear"));
    }
    presentation::test::OverlayTestWindow::settle();
}

// The window goes first, so no widget is left to react when the clock moves. The registry and the
// clock are members and still exist while the last work runs out.
WalkedProgram::~WalkedProgram()
{
    m_window.reset();
    presentation::test::OverlayTestWindow::settle();
    // Pauses the holders still wait out (between live events, say) end, so
    // that their work ends with them.
    m_clock.advance(std::chrono::seconds(2));
    presentation::test::OverlayTestWindow::settle();
    // The theme manager is shared by the whole process, so a walk's theme would otherwise carry
    // over to the next one.
    presentation::ThemeManager::instance().setMode(presentation::ThemeMode::system);
}

QWidget *WalkedProgram::window() const
{
    return m_window.get();
}

// Searches from the last child to the first, so of several controls with one name, such as the
// back buttons of stacked pages, the later one is taken. Null means none is visible. A control
// scrolled out of view still counts as visible.
QWidget *WalkedProgram::visible(const QString &name) const
{
    const QList<QWidget *> found = m_window->findChildren<QWidget *>(name);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        if ((*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

// For controls that have to be there now: it does not wait, so a control still to come needs a
// `waitFor` first.
QWidget *WalkedProgram::require(const QString &name) const
{
    QWidget *widget = visible(name);
    if (!widget) {
        throw WalkFailure(QStringLiteral("no visible control \"%1\" (root stack: %2)")
                              .arg(name, rootStack().join(QStringLiteral(", "))));
    }
    return widget;
}

// For controls that may or may not come: running out of time gives false, where `waitFor` would
// throw.
bool WalkedProgram::appears(const QString &name, std::chrono::milliseconds within) const
{
    return test::runUntil([this, &name] { return visible(name) != nullptr; }, within);
}

// `done` is called again and again until it is true, so it may push things along itself, for
// instance by advancing the clock. It must stand being called many times.
void WalkedProgram::waitFor(const QString &what, const std::function<bool()> &done) const
{
    if (!test::runUntil(done, kStepLimit)) {
        throw WalkFailure(
            QStringLiteral("%1 did not happen within %2 s (root stack: %3)")
                .arg(what)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(kStepLimit).count())
                .arg(rootStack().join(QStringLiteral(", "))));
    }
}

void WalkedProgram::type(const QString &field, const QString &text) const
{
    auto *input = qobject_cast<presentation::QvTextInputField *>(require(field));
    if (!input) {
        throw WalkFailure(QStringLiteral("\"%1\" is no text field").arg(field));
    }
    // The old text is cleared and the new one typed key by key, so the field reacts as it does to
    // a user. An empty `text` just clears the field.
    input->lineEdit()->setFocus();
    input->lineEdit()->clear();
    QTest::keyClicks(input->lineEdit(), text);
}

void WalkedProgram::click(const QString &button) const
{
    // The click goes to the centre of the widget found and is delivered to that widget directly.
    QTest::mouseClick(require(button), Qt::LeftButton);
}

QWidget *WalkedProgram::visibleRow(const QString &name, int row) const
{
    QList<QWidget *> shown;
    for (QWidget *widget : m_window->findChildren<QWidget *>(name)) {
        if (widget->isVisible()) {
            shown.append(widget);
        }
    }
    // The order of the children need not be that on screen, so rows are sorted by their height on
    // it. For tops at 300, 100 and 200, row 0 is the one at 100.
    std::sort(shown.begin(), shown.end(), [](const QWidget *a, const QWidget *b) {
        return a->mapToGlobal(QPoint(0, 0)).y() < b->mapToGlobal(QPoint(0, 0)).y();
    });
    // Rows count from 0; one past the end gives null, which `clickRow` turns into a failure.
    return row < shown.size() ? shown.at(row) : nullptr;
}

void WalkedProgram::clickRow(const QString &name, int row) const
{
    QWidget *widget = visibleRow(name, row);
    if (!widget) {
        throw WalkFailure(QStringLiteral("no visible row %1 of \"%2\"").arg(row).arg(name));
    }
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Scrolls each scroll area around the control, from the innermost outwards, and tells whether the
// control lies wholly inside all of them. A control larger than a viewport gives false however far
// it is scrolled; one without a scroll area gives true.
bool WalkedProgram::scrollTo(const QString &name) const
{
    QWidget *widget = require(name);
    bool inView = true;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            area->ensureWidgetVisible(widget, 0, 0);
            // Measured after scrolling, in the coordinates of this area's viewport, so a control
            // only partly shown does not count as in view.
            const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            inView = inView && area->viewport()->rect().contains(shown);
        }
    }
    return inView;
}

// Empty both when the field shows no error and when the control is no text field; a control that
// is not visible throws.
std::optional<QString> WalkedProgram::errorOf(const QString &field) const
{
    auto *input = qobject_cast<presentation::QvTextInputField *>(require(field));
    return input ? input->box()->errorText() : std::nullopt;
}

void WalkedProgram::publishNetwork(application::WifiConnectivityStatus status)
{
    m_wifi->publish(std::move(status));
}

void WalkedProgram::advanceClock(core::Milliseconds duration)
{
    m_clock.advance(duration);
}

// The question is put to the concrete caller, because the registry hands out only the interface. A
// registry with another kind of caller is a failure, not a "no".
bool WalkedProgram::requestInFlight()
{
    const auto caller = std::dynamic_pointer_cast<infrastructure::RestCaller>(
        m_registry.get<infrastructure::IRestCaller>());
    if (!caller) {
        throw WalkFailure(QStringLiteral("the program has no REST caller of its own"));
    }
    return caller->hasRequestInFlight();
}

// Lets program time pass without outrunning the answers: before each step, and once more after the
// last, the requests in flight are awaited. A single jump could take a request past its time-out
// while its answer is still on the way.
void WalkedProgram::passTime(core::Milliseconds duration)
{
    constexpr core::Milliseconds kStep{500};
    const auto answered = [&] {
        waitFor(QStringLiteral("the answers to the requests in flight"),
                [&] { return !requestInFlight(); });
    };
    // A duration of 1200 ms is passed as 500, 500 and 200 ms; the last step is cut to what is
    // left. With zero or less the clock stays put and only the answers are awaited.
    for (core::Milliseconds left = duration; left > core::Milliseconds(0); left -= kStep) {
        answered();
        advanceClock(std::min(left, kStep));
    }
    answered();
}

// Couples the two times: after at least `wallTime` of real time the program's clock moves by
// `step`. With a step of 1 s and 100 ms of real time, the program runs at most ten times as fast
// as the wall clock.
void WalkedProgram::waitAdvancingClock(const QString &what, core::Milliseconds step,
                                       std::chrono::milliseconds wallTime,
                                       const std::function<bool()> &done)
{
    QElapsedTimer sinceAdvance;
    sinceAdvance.start();
    waitFor(what, [&] {
        // Time moves on only between requests: a step while one is on its
        // way could take it past its time-out.
        if (sinceAdvance.elapsed() >= wallTime.count() && !requestInFlight()) {
            // Restarted before the clock moves, so the time that the resulting work takes counts
            // towards the next step.
            sinceAdvance.restart();
            advanceClock(step);
        }
        return done();
    });
}

// Needs the connection page with its input fields. It returns right after the click, so the caller
// has to wait for what follows, be it the certificate question or the dashboard.
void WalkedProgram::logIn(const QString &address, const QString &user,
                          const QString &password) const
{
    type(QStringLiteral("InsertCredentialsIpAddressInputField"), address);
    type(QStringLiteral("InsertCredentialsUsernameInputField"), user);
    type(QStringLiteral("InsertCredentialsPasswordInputField"), password);
    click(QStringLiteral("InsertCredentialsDialogConnectButton"));
}

// Expects the gateway to ask about its certificate: if no question appears, the wait ends in a
// failure instead of going on to the dashboard.
void WalkedProgram::logInTrusting(const QString &address, const QString &user,
                                  const QString &password) const
{
    logIn(address, user, password);
    waitFor(QStringLiteral("the certificate question of ") + address,
            [&] { return visible(QStringLiteral("CertificateFingerprint")) != nullptr; });
    click(QStringLiteral("QvDialogConfirm"));
    waitFor(QStringLiteral("the dashboard of ") + address,
            [&] { return visible(QStringLiteral("DashboardAppBar")) != nullptr; });
}

void WalkedProgram::logOut()
{
    // Holding the shared pointer keeps the connection's holder alive through the wait, which still
    // reads its state.
    auto login = m_view->holders().shared<application::OrbilumeConnectionCubit>();
    // The logout runs on by itself while the wait below keeps the event loop going.
    core::detach(login->disconnect(), QStringLiteral("logout"));
    // The session leaves as soon as the logout starts; the next login may be
    // typed only once the logout has ended.
    waitFor(QStringLiteral("the logout"), [&] {
        // Both halves are needed: the route changes at the start of the logout, the state only at
        // its end.
        return rootStack() == QStringList{QStringLiteral("ConnectionRoute")}
               && login->state().kind() == application::OrbilumeConnectionState::Kind::unauthorized;
    });
    presentation::test::OverlayTestWindow::settle();
}

// The registry holds a gateway only while one is connected, hence the lookup that may give null.
QString WalkedProgram::connectedAddress()
{
    const auto gateway = m_registry.getOrNull<domain::Orbilume>();
    if (!gateway) {
        throw WalkFailure(QStringLiteral("no gateway is connected"));
    }
    return gateway->address().ip().text();
}

namespace {

presentation::OrbilumeSessionRootPage *sessionRoot(QWidget *window)
{
    auto *root = window->findChild<presentation::OrbilumeSessionRootPage *>();
    if (!root) {
        throw WalkFailure(QStringLiteral("no session is open"));
    }
    return root;
}

} // namespace

// Goes to the tab directly, without the menu bar, and needs an open session. Settling afterwards
// lets the new page take its place before it is searched.
void WalkedProgram::openTab(const QString &tabRouteName) const
{
    sessionRoot(window())->openTab(tabRouteName);
    presentation::test::OverlayTestWindow::settle();
}

void WalkedProgram::push(const presentation::PageRouteInfo &route) const
{
    // The page is pushed onto the stack of the tab that is active now, so `openTab` has to come
    // first if another one is meant.
    presentation::OrbilumeSessionRootPage *root = sessionRoot(window());
    presentation::StackRouter *router = root->tabRouter(root->activeTab());
    if (!router) {
        throw WalkFailure(QStringLiteral("no tab is open"));
    }
    router->push(route);
    presentation::test::OverlayTestWindow::settle();
}

void WalkedProgram::chooseInDashboardMenu(const QString &entry) const
{
    openTab(QStringLiteral("DashboardTabRouter"));
    click(QStringLiteral("DashboardMenuButton"));
    waitFor(QStringLiteral("the dashboard menu"), [&] {
        // The entry is clicked only when the menu has stopped sliding and shows it, as a click on
        // a moving sheet could miss.
        const auto *sheet = window()->findChild<presentation::QvSideSheetRoute *>();
        return sheet && !sheet->isSliding() && visible(entry);
    });
    click(entry);
}

QStringList WalkedProgram::rootStack() const
{
    return m_view->router().routeNames();
}

// The connection, Wi-Fi and discovery holders come from the running view, so a dialog built on
// these sources shares its state with the program; the rest comes from the registry.
std::shared_ptr<presentation::LoginSources> WalkedProgram::loginSources()
{
    presentation::AppStateHolders &holders = m_view->holders();
    return std::make_shared<presentation::LoginHolderSources>(
        presentation::LoginHolderSources::Holders{
            holders.shared<application::OrbilumeConnectionCubit>(),
            m_registry.get<application::ConnectionPreferences>(),
            m_registry.get<application::StoredAutocompletePreferences>(),
            holders.shared<application::WifiConnectionCubit>(),
            holders.shared<application::OrbilumeDiscoveryCubit>(),
            m_registry.get<domain::GatewayCertificateCheck>(),
        });
}

// Despite being a query it changes something: visible side sheets are put at the end of their
// slide at once. With none open it gives false, so a wait on it also covers a sheet that has yet
// to come.
bool WalkedProgram::sideSheetsInPlace() const
{
    bool open = false;
    for (auto *route : m_window->findChildren<presentation::QvSideSheetRoute *>()) {
        if (route->isVisible()) {
            route->finishTransition();
            open = true;
        }
    }
    return open;
}

bool WalkedProgram::dashboardShowsTheSite() const
{
    // Either the list of scenes or the tile for none has to be there first; before that,
    // `nothingLoading` could be true simply because no tile exists.
    if (!visible(QStringLiteral("SceneList")) && !visible(QStringLiteral("NoScenesInfoTile"))) {
        return false;
    }
    return nothingLoading();
}

// Null until the plan is visible, has its cubit and holds at least one device position. Callers
// may therefore use the cubit of a returned plan unchecked.
presentation::FloorPlanRenderer *WalkedProgram::planOnScreen() const
{
    auto *plan = qobject_cast<presentation::FloorPlanRenderer *>(
        visible(QStringLiteral("floorPlanRenderer")));
    return plan && plan->cubit() && !plan->cubit()->state().devicePositions->isEmpty() ? plan
                                                                                       : nullptr;
}

// Hidden tiles are passed over, since a page in the background may still be loading. With no such
// tile at all the answer is true, so callers pair it with a control the page must show.
bool WalkedProgram::nothingLoading() const
{
    const QList<presentation::QvShimmer *> shimmers =
        m_window->findChildren<presentation::QvShimmer *>();
    return std::none_of(shimmers.begin(), shimmers.end(), [](const presentation::QvShimmer *tile) {
        return tile->isVisible() && tile->isLoading();
    });
}

void WalkedProgram::chooseFiles(QStringList paths)
{
    // The test environment's file dialogs answer what the test sets.
    std::dynamic_pointer_cast<test::FakeFilePicker>(m_registry.get<application::FilePicker>())
        ->openResult = std::move(paths);
}

// Returns while the dialog is still open, because the task showing it is detached. The builder
// captures its values by copy, as it may run after this function has returned. The connection page
// must be visible.
void WalkedProgram::openInsertPasswordDialog(domain::OrbilumeAdvertisement advertisement)
{
    auto sources = loginSources();
    const auto texts = m_registry.get<l10n::AppLocalizations>();
    core::detach(showDialog(require(QStringLiteral("ConnectionPage")),
                            [sources, texts, advertisement] {
                                return new presentation::InsertPasswordDialog(sources, *texts,
                                                                              advertisement);
                            }),
                 QStringLiteral("login dialog of a found gateway"));
}

QString WalkedProgram::documentsFolder() const
{
    // As the test environment places it: beside the preferences.
    return m_dir.filePath(QStringLiteral("documents"));
}

void WalkedProgram::closeDialog()
{
    presentation::QvOverlayHost &host = m_view->overlayHost();
    const int depth = host.depth();
    // Esc goes to the focused widget only when that lies inside the topmost overlay. Otherwise the
    // overlay itself gets the key, since focus left on the page below would send it past the
    // dialog.
    QWidget *target = QApplication::focusWidget();
    if (!target || !host.topRoute() || !host.topRoute()->isAncestorOf(target)) {
        target = host.topRoute();
    }
    if (!target) {
        throw WalkFailure(QStringLiteral("no dialog to close"));
    }
    QTest::keyClick(target, Qt::Key_Escape);
    // One call closes one overlay: it waits for the depth to fall below the value taken before the
    // key, so dialogs on top of each other need one call each.
    waitFor(QStringLiteral("closing the dialog"), [&] { return host.depth() < depth; });
    presentation::test::OverlayTestWindow::settle();
}

void WalkedProgram::flip(const QString &name) const
{
    auto *toggle = qobject_cast<presentation::QvToggleSwitch *>(require(name));
    if (!toggle) {
        throw WalkFailure(QStringLiteral("\"%1\" is no switch").arg(name));
    }
    // The name belongs to the outer widget; the part that takes the click is its inner control.
    QTest::mouseClick(toggle->control(), Qt::LeftButton);
}

// The hint must come, or the wait fails. Where it is optional, `appears` is the one to ask.
void WalkedProgram::closeHint()
{
    waitFor(QStringLiteral("the hint"), [this] {
        return visible(QStringLiteral("QvHintDialogDontShowAgainCheckbox")) != nullptr;
    });
    click(QStringLiteral("QvDialogConfirm"));
}

// Sends one mouse event synchronously, with the same point given in widget, window and screen
// coordinates. The left button is the fixed cause, while `buttons` tells which are held: the left
// one for a press, none for a release.
void sendMouse(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, target->mapTo(target->window(), local),
                      target->mapToGlobal(local), Qt::LeftButton, buttons, {});
    QApplication::sendEvent(target, &event);
}

} // namespace orbilume::walk
