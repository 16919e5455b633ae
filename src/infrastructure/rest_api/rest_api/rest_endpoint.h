#pragma once

#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/rest_caller/batched_request.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

namespace orbilume::infrastructure {

/// The one road from a REST API to the REST caller: every read, write,
/// batch and download of the APIs goes through here, answered through
/// `ApiUtils`. A non-2xx status throws `DomainErrorException` with the
/// status's error; an answer of the wrong shape throws it with
/// `wrongObjectType`.
///
/// An API owns its endpoint. When the API (and with it the endpoint) is
/// released while a request is on its way, the answer touches nothing: the
/// awaiting caller gets `core::ObjectReleasedError`.
class RestEndpoint
{
public:
    RestEndpoint(std::shared_ptr<IRestCaller> restCaller, std::shared_ptr<const ApiUtils> apiUtils);
    /// Answers are judged by the REST caller's own `ApiUtils`.
    explicit RestEndpoint(std::shared_ptr<IRestCaller> restCaller);

    const ApiUtils &apiUtils() const { return *m_apiUtils; }

    /// One request; the answer as it came, whatever its status.
    QCoro::Task<QvResponse> call(RequestType type, QString path, RequestOptions options = {});

    /// GET of `path`, the 2xx JSON body given to `fromJson`.
    template<typename FromJson>
    QCoro::Task<std::invoke_result_t<FromJson, const Json &>>
    get(QString path, FromJson fromJson, core::OrderedSet<int> codesIgnoredByMonitoring = {})
    {
        auto alive = m_lifetime.token();
        RequestOptions options;
        options.codesIgnoredByMonitoring = std::move(codesIgnoredByMonitoring);
        auto requesting = call(RequestType::get, std::move(path), std::move(options));
        const QvResponse response = co_await requesting;
        alive.ensure();
        co_return m_apiUtils->handleJsonResponse(response, std::move(fromJson));
    }

    /// GET of `path` decoded with `Dto::fromJson`.
    template<typename Dto>
    QCoro::Task<Dto> read(QString path, core::OrderedSet<int> codesIgnoredByMonitoring = {})
    {
        return get(std::move(path), &Dto::fromJson, std::move(codesIgnoredByMonitoring));
    }

    /// GET of `path`, the 2xx body text given to `fromBody` as it is: an
    /// answer of another shape fails with the reader's own error and is no
    /// monitor event.
    template<typename FromBody>
    QCoro::Task<std::invoke_result_t<FromBody, const QString &>> getText(QString path,
                                                                         FromBody fromBody)
    {
        auto alive = m_lifetime.token();
        auto requesting = call(RequestType::get, std::move(path));
        const QvResponse response = co_await requesting;
        alive.ensure();
        co_return m_apiUtils->handleResponse(response, std::move(fromBody));
    }

    /// `body` sent with `type`; only the status is checked.
    QCoro::Task<> write(RequestType type, QString path, QString body = {},
                        core::OrderedSet<int> codesIgnoredByMonitoring = {});
    /// The JSON text of `body` sent with `type`.
    QCoro::Task<> write(RequestType type, QString path, Json body,
                        core::OrderedSet<int> codesIgnoredByMonitoring = {});

    /// The messages as one batch (POST "rest" with "abortOnError"), their
    /// results in order; throws `DomainErrorException` for the first result
    /// whose error code is not 2xx. An empty list sends nothing.
    QCoro::Task<QList<BatchedResponse>> batch(QList<BatchedRequest> messages);
    /// The same batch without looking at the results' error codes.
    QCoro::Task<QList<BatchedResponse>> sendBatch(QList<BatchedRequest> messages);

    /// One signed GET outside the request queue whose body goes into
    /// `targetFile` (see `IRestCaller::downloadFile`); whether it got there.
    QCoro::Task<bool> download(QString path, QString targetFile);

private:
    std::shared_ptr<IRestCaller> m_restCaller;
    std::shared_ptr<const ApiUtils> m_apiUtils;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
