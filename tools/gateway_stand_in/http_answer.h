#pragma once

#include <QByteArray>
#include <QList>

#include <nlohmann/json.hpp>

#include <utility>

namespace orbilume::tools {

/// What the stand-in answers to one request: a status and a JSON body.
struct HttpAnswer
{
    int status = 200;
    QByteArray body;
    /// Further headers; a "Content-Type" among them replaces the JSON one.
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    /// Sent without a Content-Length: the body ends when the connection closes.
    bool closeDelimited = false;

    /// An answer whose body is `document` as JSON text.
    static HttpAnswer json(int status, const nlohmann::ordered_json &document)
    {
        return HttpAnswer{status, QByteArray::fromStdString(document.dump())};
    }
    /// The gateway's answer without content: an empty JSON object.
    static HttpAnswer empty(int status) { return HttpAnswer{status, QByteArrayLiteral("{}")}; }

    bool succeeded() const { return status >= 200 && status <= 299; }
};

} // namespace orbilume::tools
