/*
 * Keeps one logged-in session on screen: a menu bar next to a stacked widget holding one
 * StackRouter for each opened tab. Picking a page in the menu bar runs showTab, which builds the
 * tab's router on first use and then switches to it. Login states arrive in followLogin, which
 * refreshes the view, tears it down for a reload or leaves for the root page. m_menubar doubles as
 * the marker of an open session: it is null from closeSessionContent until reopenSession, and the
 * other methods test it before they act.
 */
#include "orbilume_session_root_page.h"

#include "app_routes.h"
#include "route_tree.h"

#include "application/session/orbilume_connection_state.h"
#include "core/event_bus.h"
#include "presentation/kit/overlays/qv_overlay_host.h"
#include "presentation/kit/overlays/qv_snack_bar.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/shell/tab_cross_fade.h"
#include "presentation/utils/follow.h"

#include <QShortcut>

namespace orbilume::presentation {

using application::MenubarPageId;

namespace {

// Inverts MenubarEntry::pageToRoute by trying each menu page in turn, so the two mappings cannot
// drift apart. A name that belongs to no tab gives nullopt.
std::optional<MenubarPageId> pageOfTab(const QString &tabName)
{
    for (MenubarPageId pageId : application::kMenubarPageIds) {
        if (MenubarEntry::pageToRoute(pageId) == tabName) {
            return pageId;
        }
    }
    return std::nullopt;
}

} // namespace

OrbilumeSessionRootPage::OrbilumeSessionRootPage(std::shared_ptr<const RouteBuilders> builders,
                                                 const core::EventBus &eventBus,
                                                 std::shared_ptr<void> session,
                                                 SessionRootSources sources,
                                                 const l10n::AppLocalizations &texts,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_builders(std::move(builders))
    , m_session(std::move(session))
    , m_sources(std::make_shared<const SessionRootSources>(std::move(sources)))
    , m_texts(texts)
    , m_tabs(new QStackedWidget(this))
    , m_fade(new TabCrossFade(m_tabs, this))
    , m_isAdministrator(m_sources->isAdministrator())
{
    setObjectName(QStringLiteral("OrbilumeSessionRootPage"));
    buildMenubar();

    // "/main" alone opens the dashboard tab.
    const QStringList initial = resolvePath(QStringLiteral("/main")).value_or(QStringList());
    // The chain for "/main" is session root, dashboard tab, EmptyRouter, dashboard page, so index
    // 1 is the tab's name.
    if (initial.size() > 1) {
        if (const std::optional<MenubarPageId> first = pageOfTab(initial.at(1))) {
            showTab(*first);
        }
    }

    auto *back = new QShortcut(QKeySequence::Back, this);
    // Back works while the focus is on this page or on a widget inside it, not elsewhere in the
    // window.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] { handleBackFunctionFromOS(); });

    m_login = follow(this, eventBus.on<application::OrbilumeConnectionState>(),
                     &OrbilumeSessionRootPage::followLogin);
    layOut();
}

// Three outcomes: authorized refreshes or reopens the session, checking with a reopen function
// closes the content but keeps this page and its subscription, and any other case closes the
// content and leaves.
void OrbilumeSessionRootPage::followLogin(
    const std::shared_ptr<const application::OrbilumeConnectionState> &state)
{
    using Kind = application::OrbilumeConnectionState::Kind;
    QvOverlayHost *overlays = QvOverlayHost::of(this);
    if (state->kind() == Kind::authorized) {
        // Without a menu bar an earlier state closed the content, so this authorization completes
        // a reload. With one, only the administrator flag and the layout are brought up to date.
        if (!m_menubar) {
            if (overlays) {
                overlays->hideLoader();
            }
            reopenSession();
        }
        // Read after reopenSession, which replaces m_sources with those of the new session.
        m_isAdministrator = m_sources->isAdministrator();
        layOut();
        return;
    }
    // Nothing of the old session scope may outlive it: its pages and
    // holders go before the scope is released.
    QvSnackBar::removeCurrentSnackBar(this);
    if (overlays) {
        overlays->popUntilFirst();
    }
    const bool reloading = state->kind() == Kind::checking && m_sources->reopen;
    // A second state during a reload finds the content already closed. Closing again would
    // dereference the null menu bar and clear the routes saved for the reopening.
    if (m_menubar) {
        closeSessionContent();
    }
    if (reloading) {
        if (overlays) {
            overlays->showLoader();
        }
        return;
    }
    // Ends the listening, so a later authorization cannot try to reopen a session this page has
    // left.
    m_login = {};
    if (overlays) {
        overlays->hideLoader();
    }
    // Kept as the last step, because popping the root stack can take this page away.
    if (StackRouter *root = StackRouter::of(this)) {
        root->popUntilRoot();
    }
}

// Left to the QWidget base, the child pages would be deleted only after the members, m_session
// among them, had been destroyed.
OrbilumeSessionRootPage::~OrbilumeSessionRootPage()
{
    // The pages go before what the session shares with them.
    delete m_tabs;
}

void OrbilumeSessionRootPage::buildMenubar()
{
    m_menubar = new Menubar(
        m_sources->menubar, m_texts, [this](MenubarPageId pageId) { showTab(pageId); }, this);
    // Qt keeps a child hidden when it is added to a parent that is already visible, as happens on
    // a reload.
    m_menubar->show();
}

// Needs an open menu bar. The order matters: the current page is read before the bar is deleted,
// and the routers with their pages go before m_session is released.
void OrbilumeSessionRootPage::closeSessionContent()
{
    m_fade->finish();
    m_activePage = m_menubar->currentPage();
    m_reopenedTabs.clear();
    // A reload opens each tab's routes again up to the first that carries an
    // argument record: such a record may hold the old session's holders.
    for (const auto &[name, router] : m_tabRouters) {
        std::vector<PageRouteInfo> &routes = m_reopenedTabs[name];
        for (const PageRouteInfo &route : router->routes()) {
            // The first route is kept even with arguments. From a stack of overview, assignments,
            // details with arguments and one more page, the first two are saved.
            if (route.hasArgs() && !routes.empty()) {
                break;
            }
            routes.push_back(route);
        }
        // A deleted widget also leaves the stacked widget, so m_tabs itself can stay for the
        // reopened session.
        delete router;
    }
    m_tabRouters.clear();
    delete m_menubar;
    m_menubar = nullptr;
    m_session.reset();
}

// Rebuilds only the tab that was active. The other saved tabs wait in m_reopenedTabs until showTab
// first opens them.
void OrbilumeSessionRootPage::reopenSession()
{
    SessionRootSession session = m_sources->reopen();
    m_session = std::move(session.shared);
    m_sources = std::move(session.sources);
    buildMenubar();
    showTab(m_activePage);
    m_menubar->followTab(m_activePage);
}

// Goes through the menu bar instead of calling showTab, so that bar and stack agree. An unknown
// name throws; a known one does nothing while the session is closed.
void OrbilumeSessionRootPage::openTab(const QString &tabName)
{
    const std::optional<MenubarPageId> pageId = pageOfTab(tabName);
    if (!pageId) {
        throw RouteError("no tab route " + tabName.toStdString());
    }
    if (m_menubar) {
        m_menubar->followTab(*pageId);
    }
}

void OrbilumeSessionRootPage::showTab(MenubarPageId pageId)
{
    const QString tabName = MenubarEntry::pageToRoute(pageId);
    StackRouter *router = tabRouter(tabName);
    if (!router) {
        const RouteEntry *tab = findRoute(tabName);
        if (!tab) {
            throw RouteError("no tab route " + tabName.toStdString());
        }
        // For the devices tab "/main/devices" resolves down to the overview page, and the last
        // name of the chain is the page to push first.
        const std::optional<QStringList> chain =
            resolvePath(QStringLiteral("/main/") + tab->effectivePath());
        router = new StackRouter(tabName, m_builders, m_tabs);
        m_tabRouters[tabName] = router;
        m_tabs->addWidget(router);
        const auto reopened = m_reopenedTabs.find(tabName);
        if (reopened == m_reopenedTabs.end()) {
            router->push(PageRouteInfo(chain->last()));
        } else {
            // Pushed from the bottom up, which restores the old stacking order.
            for (const PageRouteInfo &route : reopened->second) {
                router->push(route);
            }
            // Saved routes serve once; from here on the router holds the tab's stack.
            m_reopenedTabs.erase(reopened);
        }
    }
    // No fade for the first tab, which becomes current as soon as it is added, for a tab already
    // shown, or while the stack is invisible. The picture must be taken before the switch, as it
    // shows the old tab.
    if (QWidget *previous = m_tabs->currentWidget();
        previous && previous != router && m_tabs->isVisible()) {
        m_fade->start(m_tabs->grab());
    }
    m_tabs->setCurrentWidget(router);
}

QString OrbilumeSessionRootPage::activeTab() const
{
    for (const auto &[name, router] : m_tabRouters) {
        if (router == m_tabs->currentWidget()) {
            return name;
        }
    }
    return {};
}

StackRouter *OrbilumeSessionRootPage::tabRouter(const QString &tabName) const
{
    const auto found = m_tabRouters.find(tabName);
    return found == m_tabRouters.end() ? nullptr : found->second;
}

// Pages stacked inside the current tab are not popped: from any other tab one press leads to the
// dashboard, and a second one there disconnects.
void OrbilumeSessionRootPage::handleBackFunctionFromOS()
{
    if (!m_menubar) {
        return;
    }
    if (m_menubar->currentPage() == MenubarPageId::dashboard) {
        m_sources->disconnect();
        return;
    }
    m_sources->menubar.navigation->navigateToPage(MenubarPageId::dashboard);
}

void OrbilumeSessionRootPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void OrbilumeSessionRootPage::layOut()
{
    // A running fade shows a picture taken at the previous size, so it ends before the geometry
    // changes.
    m_fade->finish();
    if (!m_menubar) {
        return;
    }
    const QSize window = size();
    const bool phone = QvResponsive::isPhone(window);
    // Phone-sized windows get the bottom bar even when they are wider than high.
    const bool landscape = !phone && QvResponsive::isLandscape(window);
    m_menubar->configure(landscape ? MenubarOrientation::left : MenubarOrientation::bottom,
                         m_isAdministrator, phone);
    // With a thickness of 80, a 1200 by 800 landscape window gives the tabs 1120 by 800 starting
    // at x 80; with the bar at the bottom, an 800 by 1200 window gives them 800 by 1120.
    const int bar = Menubar::thickness();
    if (landscape) {
        m_menubar->setGeometry(0, 0, bar, height());
        m_tabs->setGeometry(bar, 0, width() - bar, height());
    } else {
        m_tabs->setGeometry(0, 0, width(), height() - bar);
        m_menubar->setGeometry(0, height() - bar, width(), bar);
    }
    // Notices stand clear of the bottom navigation.
    if (auto *messenger = QvScaffoldMessenger::of(this)) {
        messenger->setBottomBar(landscape ? nullptr : m_menubar);
    }
}

} // namespace orbilume::presentation
