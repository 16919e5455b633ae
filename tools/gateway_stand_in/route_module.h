#pragma once

#include "http_answer.h"

#include <QStringList>

namespace orbilume::tools {

struct GatewayState;
struct RouteRequest;

/// The routes of one API family ("rest/devices/scenes", ...). The router
/// hands a request to the family with the longest prefix of its path; a
/// family answers from the resource tree unless it overrides `answer`.
///
/// The resource tree's answers, as the gateway gives them:
/// - GET: the document (404 when there is none); with the query
///   "showChildren" it also holds every document below it.
/// - PUT: merges the JSON body into the document (400 for no JSON, 404 when
///   there is no document).
/// - POST of a JSON object to an existing document without query: a new
///   child under a new id, answered with {"resourceId": id}; any other POST
///   (action words such as "?reload" or "?save") changes nothing.
/// - DELETE: removes the document (404 when there is none).
class RouteModule
{
public:
    /// `prefixes`: the paths of the family ("rest/devices/scenes"), each
    /// with everything below it.
    explicit RouteModule(QStringList prefixes = {});
    virtual ~RouteModule() = default;

    /// The segments of each prefix.
    const QList<QStringList> &prefixes() const { return m_prefixes; }

    virtual HttpAnswer answer(const RouteRequest &request, GatewayState &state) const;

private:
    QList<QStringList> m_prefixes;
};

} // namespace orbilume::tools
