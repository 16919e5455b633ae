#pragma once

#include "stack_router.h"

#include "core/subscription.h"
#include "presentation/shell/menubar/menubar.h"

#include <QStackedWidget>

#include <map>
#include <memory>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::application {
class OrbilumeConnectionState;
}

namespace orbilume::presentation {

struct SessionRootSources;

/// The objects of one session scope that the session's pages share, and
/// what the session root reads of them.
struct SessionRootSession
{
    std::shared_ptr<void> shared;
    std::shared_ptr<const SessionRootSources> sources;
};

/// What the session root reads besides its pages.
struct SessionRootSources
{
    MenubarSources menubar;
    /// Whether the logged-in user is an administrator.
    std::function<bool()> isAdministrator;
    /// Ends the session (back on the dashboard).
    std::function<void()> disconnect;
    /// Opens the session's shared objects again on the session scope of a
    /// reload. Without it a reload leaves the session as a logout does.
    std::function<SessionRootSession()> reopen = {};
};

/// The session root "/main": the seven tab routes as an indexed stack, each
/// with a navigation stack of its own that keeps its pages while another
/// tab is shown, and the menu bar: at the left edge in landscape windows,
/// along the bottom otherwise (the phone layout on phone-sized windows). A
/// tab is built when it is first opened; the dashboard tab is open from the
/// start. The back action (Alt+Left) returns to the dashboard, and on the
/// dashboard ends the session. When the login leaves its authorized state,
/// the visible notice goes, the session's dialogs close and the pages go
/// with the session's objects. A reload (the login checking again) keeps the
/// root with the loader shown and, once authorized on the new session scope,
/// builds the menu bar and the open tabs anew, each tab with the routes of
/// its stack up to the first that carries an argument record; any other
/// state takes the root stack back to its bottom page, the connection page.
class OrbilumeSessionRootPage : public QWidget
{
    Q_OBJECT

public:
    /// `session` is what the session's pages share; it lives as long as the page.
    OrbilumeSessionRootPage(std::shared_ptr<const RouteBuilders> builders,
                            const core::EventBus &eventBus, std::shared_ptr<void> session,
                            SessionRootSources sources, const l10n::AppLocalizations &texts,
                            QWidget *parent = nullptr);
    ~OrbilumeSessionRootPage() override;

    /// Shows the tab route `tabName` (for example "ScenesTabRouter") as its
    /// menu-bar tile does.
    void openTab(const QString &tabName);
    QString activeTab() const;
    /// The stack of `tabName`, or null while the tab was never opened.
    StackRouter *tabRouter(const QString &tabName) const;
    Menubar *menubar() const { return m_menubar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    /// A new authorization opens the session; any other login state ends
    /// it and returns to the connection page.
    void followLogin(const std::shared_ptr<const application::OrbilumeConnectionState> &state);
    void showTab(application::MenubarPageId pageId);
    void handleBackFunctionFromOS();
    void layOut();
    void buildMenubar();
    /// Removes the pages and the menu bar, then lets go of the session's
    /// objects; remembers each tab's routes for a reload.
    void closeSessionContent();
    void reopenSession();

    std::shared_ptr<const RouteBuilders> m_builders;
    std::shared_ptr<void> m_session;
    std::shared_ptr<const SessionRootSources> m_sources;
    const l10n::AppLocalizations &m_texts;
    QStackedWidget *m_tabs;
    class TabCrossFade *m_fade;
    Menubar *m_menubar = nullptr;
    std::map<QString, StackRouter *> m_tabRouters;
    /// The tabs that were open when a reload began, with their routes.
    std::map<QString, std::vector<PageRouteInfo>> m_reopenedTabs;
    application::MenubarPageId m_activePage = application::MenubarPageId::dashboard;
    bool m_isAdministrator = false;
    core::Subscription m_login;
};

} // namespace orbilume::presentation
