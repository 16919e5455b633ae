#include "file_server_request.h"

#include <QList>

namespace orbilume::infrastructure {

FileServerRequest FileServerRequest::parse(const QByteArray &received)
{
    FileServerRequest request;
    const qsizetype end = received.indexOf("\r\n\r\n");
    // Without its end yet, the head is too long only once its end could no
    // longer start within the bound: a blank line split between two reads
    // still counts.
    if (end < 0 ? received.size() >= kMaxHeadBytes + 4 : end > kMaxHeadBytes) {
        request.outcome = Outcome::malformed;
        return request;
    }
    if (end < 0) {
        return request;
    }
    const QList<QByteArray> lines = received.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3) {
        request.outcome = Outcome::malformed;
        return request;
    }
    request.outcome = Outcome::complete;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "accept-encoding") {
            request.acceptsGzip = line.mid(colon + 1).toLower().contains("gzip");
        }
    }
    return request;
}

} // namespace orbilume::infrastructure
