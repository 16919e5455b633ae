#pragma once

#include <QString>

namespace orbilume::infrastructure {

/// The answer of one request: the body decoded as UTF-8 (empty when there
/// was none) and the HTTP status; 408 with an empty body when no try of the
/// request produced an answer.
struct QvResponse
{
    QString body;
    int statusCode = 0;

    bool operator==(const QvResponse &) const = default;
};

} // namespace orbilume::infrastructure
