#pragma once

#include "http_answer.h"
#include "route_module.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbilume::tools {

struct GatewayState;
struct RouteRequest;

/// Hands every signed request to the route module of its API family: the
/// one with the longest prefix of the request's path; a path of no family is
/// answered from the resource tree. A POST of "rest" without query is a
/// batch: its messages run in order through the same routes.
class Router
{
public:
    void add(std::unique_ptr<RouteModule> module);
    /// Asked first for every request, a batch's messages too: an answer it
    /// gives replaces the routed one.
    void setOverride(std::function<std::optional<HttpAnswer>(const RouteRequest &)> override)
    {
        m_override = std::move(override);
    }

    HttpAnswer answer(const RouteRequest &request, GatewayState &state) const;

private:
    HttpAnswer route(const RouteRequest &request, GatewayState &state) const;
    /// Answers {"messages": [...]} with one result per message: {"action",
    /// "url", "errorCode", "body" as JSON text, "contentType"}.
    HttpAnswer batch(const RouteRequest &request, GatewayState &state) const;

    std::vector<std::unique_ptr<RouteModule>> m_modules;
    RouteModule m_resourceTree;
    std::function<std::optional<HttpAnswer>(const RouteRequest &)> m_override;
};

} // namespace orbilume::tools
