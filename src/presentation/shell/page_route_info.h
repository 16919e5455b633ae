#pragma once

#include <QString>

#include <any>
#include <type_traits>
#include <utility>

namespace orbilume::presentation {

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
    static PageRouteInfo withArgs(Args args)
    {
        PageRouteInfo route(QString::fromLatin1(Args::routeName));
        route.m_argsText = args.toString();
        route.m_args = std::move(args);
        return route;
    }

    const QString &routeName() const { return m_routeName; }
    bool hasArgs() const { return m_args.has_value(); }
    /// The record's text form; empty for a route without arguments.
    const QString &argsText() const { return m_argsText; }

    /// The argument record of type Args, or null when the route carries none
    /// (or another type).
    template<typename Args>
    const Args *args() const
    {
        return std::any_cast<Args>(&m_args);
    }

private:
    QString m_routeName;
    std::any m_args;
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
