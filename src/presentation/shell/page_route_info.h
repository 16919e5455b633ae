#pragma once

#include <QString>

#include <memory>
#include <utility>

namespace orbilume::presentation {

/// The argument record of a route: one of the program's `...RouteArgs`
/// types, listed in app_routes.h.
struct RouteArgs;

/// A route value: what callers push or navigate to. It names its route and
/// carries the route's typed argument record, if the route takes one.
class PageRouteInfo
{
public:
    explicit PageRouteInfo(QString routeName)
        : m_routeName(std::move(routeName))
    {}

    /// A route with the argument record `args` (a `...RouteArgs` type).
    template<typename Args>
    static PageRouteInfo withArgs(Args args);

    const QString &routeName() const { return m_routeName; }
    bool hasArgs() const { return m_args != nullptr; }
    /// The record's text form; empty for a route without arguments.
    const QString &argsText() const { return m_argsText; }

    /// The argument record of type Args, or null when the route carries none
    /// (or another route's). A type that is no route's record does not compile.
    template<typename Args>
    const Args *args() const;

private:
    QString m_routeName;
    // Shared by the copies of the route; no one changes it.
    std::shared_ptr<const RouteArgs> m_args;
    QString m_argsText;
};

/// The value type of a route with arguments: `GroupDetailsRoute({.group = g})`.
template<typename Args>
class TypedRoute : public PageRouteInfo
{
public:
    using ArgsType = Args;
    static QString name() { return QString::fromLatin1(Args::routeName); }

    explicit TypedRoute(Args args = {})
        : PageRouteInfo(PageRouteInfo::withArgs(std::move(args)))
    {}
};

/// The value type of a route without arguments, a constant value.
template<const char *Name>
class PlainRoute : public PageRouteInfo
{
public:
    static QString name() { return QString::fromLatin1(Name); }

    PlainRoute()
        : PageRouteInfo(name())
    {}
};

} // namespace orbilume::presentation
