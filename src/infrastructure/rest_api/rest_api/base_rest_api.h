#pragma once

#include "infrastructure/rest_api/dto/tag.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include "core/ordered_set.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// The common operations of the per-area REST APIs: one request through the
/// REST caller each, answered through `ApiUtils`. A non-2xx status throws
/// `DomainErrorException` with the status's error; an answer of the wrong
/// shape throws it with `wrongObjectType`.
class BaseRestApi
{
public:
    BaseRestApi(std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<ApiUtils> apiUtils);
    virtual ~BaseRestApi() = default;

    /// GET of `path`, the JSON body given to `fromJson`.
    template<typename FromJson>
    QCoro::Task<std::invoke_result_t<FromJson, const Json &>> get(QString path, FromJson fromJson)
    {
        auto requesting = m_restCaller->request(RequestType::get, std::move(path));
        const QvResponse response = co_await requesting;
        co_return m_apiUtils->handleJsonResponse(response, std::move(fromJson));
    }

    /// The body's JSON text sent with `requestType` (PUT unless told otherwise).
    QCoro::Task<> send(QString path, Json body, RequestType requestType = RequestType::put);
    QCoro::Task<> delete_(QString path);
    /// POST of the body; answers the "resourceId" of the created object.
    QCoro::Task<QString> sendAndReceive(QString path, Json body);
    /// POST of {"tags": [tag strings]}.
    QCoro::Task<> sendTags(QString path, core::OrderedSet<dto::Tag> tags);
    /// The batch of `requests`, every result returned with its own error code.
    QCoro::Task<QList<BatchedResponse>> requestBatch(QList<BatchedRequest> requests);

protected:
    std::shared_ptr<IRestCaller> m_restCaller;
    std::shared_ptr<ApiUtils> m_apiUtils;
};

} // namespace orbilume::infrastructure
