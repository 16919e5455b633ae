/*
 * Sends one POST and reduces its answer to an id through `pruneBodyToID`; `endpoint` is held by
 * reference and used again after the wait.
 */
#include "created_resource.h"

namespace orbilume::infrastructure {

QCoro::Task<QString> postForResourceId(RestEndpoint &endpoint, QString path, Json body)
{
    RequestOptions options;
    options.body = QString::fromStdString(body.dump());
    auto posting = endpoint.call(RequestType::post, std::move(path), std::move(options));
    const QvResponse response = co_await posting;
    // `call` returns only while the endpoint lives.
    co_return endpoint.apiUtils().handleResponse(response, &ApiUtils::pruneBodyToID);
}

} // namespace orbilume::infrastructure
