#include "orbilume_session_root_page.h"

#include "app_routes.h"
#include "route_tree.h"

#include "application/session/orbilume_connection_state.h"
#include "core/event_bus.h"
#include "presentation/kit/overlays/qv_overlay_host.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

OrbilumeSessionRootPage::OrbilumeSessionRootPage(std::shared_ptr<const RouteBuilders> builders,
                                                 const core::EventBus &eventBus,
                                                 std::shared_ptr<void> session, QWidget *parent)
    : QWidget(parent)
    , m_builders(std::move(builders))
    , m_session(std::move(session))
    , m_tabs(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("OrbilumeSessionRootPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    // "/main" alone opens the dashboard tab.
    const QStringList initial = resolvePath(QStringLiteral("/main")).value_or(QStringList());
    if (initial.size() > 1) {
        openTab(initial.at(1));
    }

    m_login = eventBus.on<application::OrbilumeConnectionState>().listen(
        [this](const std::shared_ptr<const application::OrbilumeConnectionState> &state) {
            if (state->kind() != application::OrbilumeConnectionState::Kind::unauthorized) {
                return;
            }
            m_login = {};
            // The session's dialogs go with it.
            if (QvOverlayHost *overlays = QvOverlayHost::of(this)) {
                overlays->popUntilFirst();
                overlays->hideLoader();
            }
            if (StackRouter *root = StackRouter::of(this)) {
                root->popUntilRoot();
            }
        });
}

OrbilumeSessionRootPage::~OrbilumeSessionRootPage()
{
    // The pages go before what the session shares with them.
    delete m_tabs;
}

void OrbilumeSessionRootPage::openTab(const QString &tabName)
{
    StackRouter *router = tabRouter(tabName);
    if (!router) {
        const RouteEntry *tab = findRoute(tabName);
        if (!tab) {
            throw RouteError("no tab route " + tabName.toStdString());
        }
        const std::optional<QStringList> chain =
            resolvePath(QStringLiteral("/main/") + tab->effectivePath());
        router = new StackRouter(tabName, m_builders, m_tabs);
        m_tabRouters[tabName] = router;
        m_tabs->addWidget(router);
        router->push(PageRouteInfo(chain->last()));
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

} // namespace orbilume::presentation
