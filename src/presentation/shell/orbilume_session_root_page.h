#pragma once

#include "stack_router.h"

#include "core/subscription.h"

#include <QStackedWidget>

#include <map>
#include <memory>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::presentation {

/// The session root "/main": the seven tab routes as an indexed stack, each
/// with a navigation stack of its own that keeps its pages while another
/// tab is shown. A tab is built when it is first opened; the dashboard tab
/// is open from the start. When the login ends, the session's dialogs close
/// and the root stack goes back to its bottom page, the connection page.
class OrbilumeSessionRootPage : public QWidget
{
    Q_OBJECT

public:
    /// `session` is what the session's pages share; it lives as long as the page.
    OrbilumeSessionRootPage(std::shared_ptr<const RouteBuilders> builders,
                            const core::EventBus &eventBus, std::shared_ptr<void> session,
                            QWidget *parent = nullptr);
    ~OrbilumeSessionRootPage() override;

    /// Shows the tab route `tabName` (for example "ScenesTabRouter").
    void openTab(const QString &tabName);
    QString activeTab() const;
    /// The stack of `tabName`, or null while the tab was never opened.
    StackRouter *tabRouter(const QString &tabName) const;

private:
    std::shared_ptr<const RouteBuilders> m_builders;
    std::shared_ptr<void> m_session;
    QStackedWidget *m_tabs;
    std::map<QString, StackRouter *> m_tabRouters;
    core::Subscription m_login;
};

} // namespace orbilume::presentation
