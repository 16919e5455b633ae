#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace orbilume::infrastructure {

/// The answer of one request: the body decoded as UTF-8 (empty when there
/// was none) and the HTTP status; 408 with an empty body when no try of the
/// request produced an answer. A request that asked for the bytes
/// (`RequestOptions::keepBytes`) gets them in `bytes` and an empty `body`.
struct QvResponse
{
    QvResponse() = default;
    QvResponse(QString text, int status, QByteArray rawBytes = {})
        : body(std::move(text))
        , statusCode(status)
        , bytes(std::move(rawBytes))
    {}

    QString body;
    int statusCode = 0;
    QByteArray bytes;

    bool operator==(const QvResponse &) const = default;
};

} // namespace orbilume::infrastructure
