/*
 * Keeps a stack of pages together with the route values that opened them. Opening a route asks its
 * guard, checks its arguments and calls the registered builder; only then do the widget stack and
 * the route list change, in step, so the top widget belongs to the last route. A finished change
 * ends with one log line and one signal, also when several pages go at once.
 */
#include "stack_router.h"

#include "route_tree.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::presentation {

void RouteBuilders::add(const QString &routeName, PageBuilder builder)
{
    m_builders[routeName] = std::move(builder);
}

void RouteBuilders::addGuard(const QString &routeName, RouteGuard guard)
{
    m_guards[routeName] = std::move(guard);
}

const PageBuilder *RouteBuilders::builder(const QString &routeName) const
{
    const auto found = m_builders.find(routeName);
    // The pointer reaches into the map: adding other names leaves it valid, since std::map does
    // not move its entries.
    return found == m_builders.end() ? nullptr : &found->second;
}

const RouteGuard *RouteBuilders::guard(const QString &routeName) const
{
    const auto found = m_guards.find(routeName);
    return found == m_guards.end() ? nullptr : &found->second;
}

StackRouter::StackRouter(QString name, std::shared_ptr<const RouteBuilders> builders,
                         QWidget *parent)
    : QStackedWidget(parent)
    , m_name(std::move(name))
    , m_builders(std::move(builders))
{
    setObjectName(m_name + QStringLiteral("Page"));
}

StackRouter *StackRouter::of(const QWidget *widget)
{
    return dynamic_cast<StackRouter *>(QvPageStack::of(widget));
}

QWidget *StackRouter::build(const PageRouteInfo &route, PageRouteInfo &opened)
{
    if (const RouteGuard *guard = m_builders->guard(route.routeName())) {
        if (std::optional<PageRouteInfo> instead = (*guard)(route)) {
            opened = *instead;
            // The replacement passes its own guard too, so a chain of redirects must end at a
            // route that is let through. `opened` ends as the route whose page was really built,
            // which is the one the stack records.
            return build(*instead, opened);
        }
    }
    const RouteEntry *entry = findRoute(route.routeName());
    // A name missing from the route tree skips this check and depends on its builder alone.
    if (entry && entry->requiresArgs && !route.hasArgs()) {
        throw RouteError(route.routeName().toStdString() + " needs its arguments");
    }
    const PageBuilder *builder = m_builders->builder(route.routeName());
    if (!builder) {
        throw RouteError("no page for " + route.routeName().toStdString());
    }
    opened = route;
    return (*builder)(route);
}

void StackRouter::push(const PageRouteInfo &route)
{
    PageRouteInfo opened = route;
    QWidget *page = build(route, opened);
    m_routes.push_back(opened);
    addWidget(page);
    setCurrentWidget(page);
    announceChange();
}

void StackRouter::replace(const PageRouteInfo &route)
{
    PageRouteInfo opened = route;
    // Built first: if this throws, the old top page is still in place. Replacing the only route
    // leaves a stack of one again, so a later `pop` answers false.
    QWidget *page = build(route, opened);
    if (!m_routes.empty()) {
        removeTop();
    }
    m_routes.push_back(opened);
    addWidget(page);
    setCurrentWidget(page);
    announceChange();
}

bool StackRouter::pop()
{
    if (m_routes.size() < 2) {
        return false;
    }
    removeTop();
    setCurrentIndex(count() - 1);
    announceChange();
    return true;
}

void StackRouter::popUntilRoot()
{
    if (m_routes.size() < 2) {
        return;
    }
    while (m_routes.size() > 1) {
        removeTop();
    }
    setCurrentIndex(0);
    announceChange();
}

// The stack must not be empty here; the callers check its size first.
void StackRouter::removeTop()
{
    QWidget *page = widget(count() - 1);
    removeWidget(page);
    // The pop usually comes from a control on the page itself.
    page->hide();
    page->deleteLater();
    m_routes.pop_back();
}

void StackRouter::announceChange()
{
    // The developer log shows where the user is, e.g. "Route root: ConnectionRoute".
    core::QvLogger::instance().logData(u"Route "_s + m_name + u": "_s
                                       + routeNames().join(u" > "_s));
    Q_EMIT stackChanged();
}

QStringList StackRouter::routeNames() const
{
    QStringList names;
    for (const PageRouteInfo &route : m_routes) {
        names.append(route.routeName());
    }
    return names;
}

const PageRouteInfo *StackRouter::topRoute() const
{
    return m_routes.empty() ? nullptr : &m_routes.back();
}

} // namespace orbilume::presentation
