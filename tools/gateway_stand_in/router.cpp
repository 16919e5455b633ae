/*
 * Chooses who answers a request. The override is asked first, then the module with the longest
 * matching prefix, and the plain resource tree module takes what is left. A batch is unpacked into
 * single requests that run one after another through the same choice and share one state, so a
 * later message sees what an earlier one changed.
 */
#include "router.h"

#include "json_depth.h"
#include "route_request.h"

using namespace Qt::StringLiterals;

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

// A missing key or a value that is no array gives an empty list, and entries that are not strings
// are skipped.
QStringList stringsOf(const Json &message, const char *key)
{
    QStringList strings;
    if (const auto it = message.find(key); it != message.end() && it->is_array()) {
        for (const Json &entry : *it) {
            if (entry.is_string()) {
                strings.append(QString::fromStdString(entry.get<std::string>()));
            }
        }
    }
    return strings;
}

} // namespace

void Router::add(std::unique_ptr<RouteModule> module)
{
    m_modules.push_back(std::move(module));
}

HttpAnswer Router::answer(const RouteRequest &request, GatewayState &state) const
{
    // Batches are recognised only here. Messages go to route instead, so a message that posts to
    // "rest" does not open a batch within a batch.
    if (request.method == "POST" && request.path() == u"rest"_s && request.query.isEmpty()) {
        return batch(request, state);
    }
    return route(request, state);
}

HttpAnswer Router::route(const RouteRequest &request, GatewayState &state) const
{
    if (m_override) {
        if (std::optional<HttpAnswer> answer = m_override(request)) {
            return *answer;
        }
    }
    const RouteModule *chosen = &m_resourceTree;
    qsizetype longest = 0;
    for (const auto &module : m_modules) {
        for (const QStringList &prefix : module->prefixes()) {
            // Only a strictly longer prefix replaces the choice, so of two equally long ones the
            // module added first wins. A path below "rest/devices/scenes/scenecallers" goes to a
            // module with that prefix (4 segments) before one with "rest/devices/scenes" (3).
            if (prefix.size() > longest && request.isUnder(prefix)) {
                chosen = module.get();
                longest = prefix.size();
            }
        }
    }
    return chosen->answer(request, state);
}

HttpAnswer Router::batch(const RouteRequest &request, GatewayState &state) const
{
    const Json body = Json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array()) {
        return HttpAnswer::empty(400);
    }
    Json results = Json::array();
    for (const Json &message : body["messages"]) {
        // A missing member falls back to null and so fails the string test. The 400 ends the
        // batch, but the changes of the messages before it stay.
        if (!message.is_object() || !message.value("action", Json()).is_string()
            || !message.value("url", Json()).is_string()) {
            return HttpAnswer::empty(400);
        }
        QByteArray messageBody;
        if (const auto it = message.find("body"); it != message.end() && it->is_string()) {
            messageBody = QByteArray::fromStdString(it->get<std::string>());
            // The message body is a string inside the outer JSON, so its nesting does not show in
            // the outer text and is checked on its own before a route parses it.
            if (nestsDeeperThan(messageBody)) {
                return HttpAnswer::empty(400);
            }
        }
        const std::string action = message["action"].get<std::string>();
        // The user comes from the outer request; fromTarget drops a "username" in the message's
        // url.
        const RouteRequest messageRequest = RouteRequest::fromTarget(
            QByteArray::fromStdString(action),
            QByteArray::fromStdString(message["url"].get<std::string>()), std::move(messageBody),
            request.user, stringsOf(message, "parameters"));
        const HttpAnswer answer = route(messageRequest, state);
        results.push_back(Json{{"action", action},
                               {"url", message["url"]},
                               {"errorCode", answer.status},
                               {"body", answer.body.toStdString()},
                               {"contentType", "application/json"}});
    }
    // The batch answers 200 even when messages fail; their statuses are in "errorCode".
    return HttpAnswer::json(200, Json{{"messages", std::move(results)}});
}

} // namespace orbilume::tools
