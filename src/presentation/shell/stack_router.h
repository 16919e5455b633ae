#pragma once

#include "page_route_info.h"

#include "presentation/kit/page/qv_page_stack.h"

#include <QStackedWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace orbilume::presentation {

/// A route that cannot be opened: no page is known for it, or it needs its
/// argument record and came without. No caller of the program does this;
/// the router reports it at once.
class RouteError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// Builds the page of a route from the route value (its argument record).
using PageBuilder = std::function<QWidget *(const PageRouteInfo &route)>;
/// Runs before a route opens: none lets it open, a route value opens that
/// one instead.
using RouteGuard = std::function<std::optional<PageRouteInfo>(const PageRouteInfo &route)>;

/// The pages the program knows, by route name, and the guards before them.
class RouteBuilders
{
public:
    void add(const QString &routeName, PageBuilder builder);
    /// The page of the route `Route` (a `TypedRoute`), built from its own
    /// argument record. A route that may open without one (the first page of
    /// a tab) gets an empty record.
    template<typename Route>
    void add(std::function<QWidget *(const typename Route::ArgsType &args)> builder)
    {
        using Args = typename Route::ArgsType;
        add(Route::name(), [builder = std::move(builder)](const PageRouteInfo &route) -> QWidget * {
            if (const Args *args = route.args<Args>()) {
                return builder(*args);
            }
            if constexpr (std::is_default_constructible_v<Args>) {
                return builder(Args{});
            } else {
                throw RouteError(Route::name().toStdString() + " needs its arguments");
            }
        });
    }
    void addGuard(const QString &routeName, RouteGuard guard);

    const PageBuilder *builder(const QString &routeName) const;
    const RouteGuard *guard(const QString &routeName) const;

private:
    std::map<QString, PageBuilder> m_builders;
    std::map<QString, RouteGuard> m_guards;
};

/// A navigation stack of pages: the root stack, or the stack of one tab.
/// Only the top page is shown; pages below keep their state.
class StackRouter : public QStackedWidget, public QvPageStack
{
    Q_OBJECT

public:
    StackRouter(QString name, std::shared_ptr<const RouteBuilders> builders,
                QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    /// The nearest stack that holds `widget`, or null.
    static StackRouter *of(const QWidget *widget);

    /// Opens `route` on top; its guard may open another route instead.
    void push(const PageRouteInfo &route);
    /// Replaces the top page with `route`; there is no way back to it.
    void replace(const PageRouteInfo &route);
    /// Removes the top page unless it is the last; answers whether it did.
    bool pop() override;
    /// Back to the bottom page.
    void popUntilRoot();

    /// The route names of the stack, bottom first.
    QStringList routeNames() const;
    /// The routes of the stack, bottom first.
    const std::vector<PageRouteInfo> &routes() const { return m_routes; }
    const PageRouteInfo *topRoute() const;

Q_SIGNALS:
    void stackChanged();

private:
    /// The page of `route`, its guard followed; null when the guard redirected.
    QWidget *build(const PageRouteInfo &route, PageRouteInfo &opened);
    void removeTop();
    /// Logs the stack and signals the change.
    void announceChange();

    QString m_name;
    std::shared_ptr<const RouteBuilders> m_builders;
    std::vector<PageRouteInfo> m_routes;
};

} // namespace orbilume::presentation
