/*
 * Turns a raw target into the decoded path segments and query the routes work with, and compares
 * such paths segment by segment. In both parts splitting comes before decoding, so an encoded
 * separator does not cut a value in two.
 */
#include "route_request.h"

#include <QUrl>

namespace orbilume::tools {

RouteRequest RouteRequest::fromTarget(QByteArray method, QByteArray target, QByteArray body,
                                      QString user, const QStringList &extraParameters)
{
    RouteRequest request{std::move(method), {}, {}, std::move(body), std::move(user)};
    if (target.startsWith('/')) {
        target = target.mid(1);
    }
    const qsizetype queryAt = target.indexOf('?');
    for (const QByteArray &segment : (queryAt < 0 ? target : target.left(queryAt)).split('/')) {
        request.segments.append(QUrl::fromPercentEncoding(segment));
    }
    // Stops at one segment, so last() is never called on an empty list; "rest/system//" becomes
    // "rest" and "system".
    while (request.segments.size() > 1 && request.segments.last().isEmpty()) {
        request.segments.removeLast();
    }
    if (queryAt >= 0) {
        for (const QByteArray &parameter : target.mid(queryAt + 1).split('&')) {
            if (!parameter.startsWith("username=") && !parameter.startsWith("macAdr=")
                && !parameter.startsWith("hmac=") && !parameter.isEmpty()) {
                request.query.append(QUrl::fromPercentEncoding(parameter));
            }
        }
    }
    request.query.append(extraParameters);
    return request;
}

bool RouteRequest::isUnder(const QStringList &prefix) const
{
    // The size test has to come first: std::equal reads as many segments as the prefix has.
    return segments.size() >= prefix.size()
           && std::equal(prefix.begin(), prefix.end(), segments.begin());
}

} // namespace orbilume::tools
