/*
 * Carries requests to the REST caller and has the answers judged by ApiUtils. Writes and batches
 * go through call, which hands back the answer whatever its status; the method that asked then
 * checks it. A download goes to the caller directly. After an await, members are touched only once
 * the lifetime token taken before it has been checked.
 */
#include "rest_endpoint.h"

#include "resource_paths.h"

namespace orbilume::infrastructure {

RestEndpoint::RestEndpoint(std::shared_ptr<IRestCaller> restCaller,
                           std::shared_ptr<const ApiUtils> apiUtils)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
{}

// The pointer is copied, not moved, into the delegated call: the argument beside it still reads
// it, and the order in which arguments are evaluated is not fixed.
RestEndpoint::RestEndpoint(std::shared_ptr<IRestCaller> restCaller)
    // The caller's own utilities live as long as the caller this endpoint holds.
    : RestEndpoint(restCaller, std::shared_ptr<const ApiUtils>(restCaller, &restCaller->apiUtils()))
{}

QCoro::Task<QvResponse> RestEndpoint::call(RequestType type, QString path, RequestOptions options)
{
    auto alive = m_lifetime.token();
    // The frame keeps the caller: its request must finish even when this
    // endpoint goes first.
    const std::shared_ptr<IRestCaller> caller = m_restCaller;
    auto requesting = caller->request(type, std::move(path), std::move(options));
    QvResponse response = co_await requesting;
    alive.ensure();
    co_return response;
}

QCoro::Task<> RestEndpoint::write(RequestType type, QString path, QString body,
                                  core::OrderedSet<int> codesIgnoredByMonitoring)
{
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.body = std::move(body);
    options.codesIgnoredByMonitoring = std::move(codesIgnoredByMonitoring);
    auto requesting = call(type, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    // m_apiUtils is a member, so this check has to come before it is used.
    alive.ensure();
    m_apiUtils->checkResponseWithoutData(response);
}

// Not a coroutine: the JSON is turned into text at once and the text overload does the rest,
// including the status check.
QCoro::Task<> RestEndpoint::write(RequestType type, QString path, Json body,
                                  core::OrderedSet<int> codesIgnoredByMonitoring)
{
    return write(type, std::move(path), QString::fromStdString(body.dump()),
                 std::move(codesIgnoredByMonitoring));
}

QCoro::Task<QList<BatchedResponse>> RestEndpoint::sendBatch(QList<BatchedRequest> messages)
{
    // Returns before a request is built, so an empty list succeeds without reaching the gateway.
    if (messages.isEmpty()) {
        co_return {};
    }
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.body = BatchRequest::of(std::move(messages)).toJsonString();
    auto sending = call(RequestType::post, paths::uri(paths::kRest), std::move(options));
    const QvResponse response = co_await sending;
    alive.ensure();
    co_return m_apiUtils->handleJsonResponse(
        response, [](const Json &json) { return BatchResponse::fromJson(json).messages(); });
}

QCoro::Task<QList<BatchedResponse>> RestEndpoint::batch(QList<BatchedRequest> messages)
{
    auto sending = sendBatch(std::move(messages));
    QList<BatchedResponse> responses = co_await sending;
    // The batch's own status was already checked in sendBatch; this looks at the code of each
    // result. With results 200, 404, 500 the 404 throws, the 500 is not looked at and the caller
    // gets no list. Use sendBatch where the single results matter. No token is needed, as only
    // local data is read here.
    for (const BatchedResponse &response : std::as_const(responses)) {
        ApiUtils::handleBatchedResponse(response);
    }
    co_return responses;
}

QCoro::Task<bool> RestEndpoint::download(QString path, QString targetFile)
{
    auto alive = m_lifetime.token();
    const std::shared_ptr<IRestCaller> caller = m_restCaller;
    auto downloading = caller->downloadFile(std::move(path), std::move(targetFile));
    const std::optional<DownloadAnswer> answer = co_await downloading;
    alive.ensure();
    // An empty answer becomes false, not an exception.
    co_return answer.has_value();
}

} // namespace orbilume::infrastructure
