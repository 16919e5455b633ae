#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orbilume::tools {

/// A signed request as the routes see it.
struct RouteRequest
{
    QByteArray method;
    /// The path split at "/" and then percent-decoded, so that an encoded
    /// "/" stays inside its segment; without the leading "/" and trailing
    /// empty segments.
    QStringList segments;
    /// The query parameters, percent-decoded, without the signing ones
    /// ("username", "macAdr", "hmac").
    QStringList query;
    QByteArray body;
    /// Who signed the request.
    QString user;

    /// Parses a raw request target ("/rest/system?username=...&hmac=...");
    /// `extraParameters` are added to its query (a batch message's).
    static RouteRequest fromTarget(QByteArray method, QByteArray target, QByteArray body,
                                   QString user, const QStringList &extraParameters = {});

    /// The segments joined with "/": the resource tree's path.
    QString path() const { return segments.join(u'/'); }
    /// Whether the path starts with the segments of `prefix` ("rest/system").
    bool isUnder(const QStringList &prefix) const;
};

} // namespace orbilume::tools
