/*
 * Implements the shared request operations as coroutines that start a call on the REST caller,
 * wait, and pass the answer to `ApiUtils`. A batch is the exception, as its results go back
 * without that check. `m_apiUtils` is read after the wait, so the object must outlive its pending
 * tasks.
 */
#include "base_rest_api.h"

namespace orbilume::infrastructure {

BaseRestApi::BaseRestApi(std::shared_ptr<IRestCaller> restCaller,
                         std::shared_ptr<ApiUtils> apiUtils)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
{}

QCoro::Task<> BaseRestApi::send(QString path, Json body, RequestType requestType)
{
    RequestOptions options;
    options.body = QString::fromStdString(body.dump());
    auto requesting = m_restCaller->request(requestType, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<> BaseRestApi::delete_(QString path)
{
    auto requesting = m_restCaller->request(RequestType::delete_, std::move(path));
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<QString> BaseRestApi::sendAndReceive(QString path, Json body)
{
    RequestOptions options;
    options.body = QString::fromStdString(body.dump());
    auto requesting = m_restCaller->request(RequestType::post, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    // The id is picked out inside the handler, so callers get a text and not the JSON.
    co_return m_apiUtils->handleJsonResponse(
        response, [](const Json &json) { return getString(json, "resourceId"); });
}

QCoro::Task<> BaseRestApi::sendTags(QString path, core::OrderedSet<dto::Tag> tags)
{
    // `tagsToMap` is given a list, filled in the set's iteration order; an empty set still sends a
    // POST.
    QList<dto::Tag> list;
    for (const dto::Tag &tag : tags) {
        list.append(tag);
    }
    auto sending = send(std::move(path), dto::tagsToMap(list), RequestType::post);
    co_await sending;
}

QCoro::Task<QList<BatchedResponse>> BaseRestApi::requestBatch(QList<BatchedRequest> requests)
{
    auto sending = m_restCaller->sendBatch(std::move(requests));
    co_return co_await sending;
}

} // namespace orbilume::infrastructure
