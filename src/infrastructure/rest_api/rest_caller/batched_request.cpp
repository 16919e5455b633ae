#include "batched_request.h"

#include "api_utils.h"
#include "i_rest_caller.h"

#include "infrastructure/rest_api/dto/dto_support_impl.h"

namespace orbilume::infrastructure {

ORBILUME_DTO_DEFINE(BatchedRequest)
ORBILUME_DTO_DEFINE(BatchRequest)
ORBILUME_DTO_DEFINE(BatchedResponse)
ORBILUME_DTO_DEFINE(BatchResponse)

namespace {

QString jsonText(const dto::Json &body)
{
    return QString::fromStdString(body.dump());
}

} // namespace

BatchedRequest BatchedRequest::get(const QString &url)
{
    return BatchedRequest({.action = RequestType::get, .url = url});
}

BatchedRequest BatchedRequest::put(const QString &url, const dto::Json &body)
{
    return BatchedRequest({.action = RequestType::put, .url = url, .body = jsonText(body)});
}

BatchedRequest BatchedRequest::post(const QString &url, const dto::Json &body,
                                    std::optional<QList<QString>> parameters)
{
    return BatchedRequest({.action = RequestType::post,
                           .url = url,
                           .body = jsonText(body),
                           .parameters = std::move(parameters)});
}

BatchedRequest BatchedRequest::delete_(const QString &url, std::optional<QList<QString>> parameters,
                                       std::optional<QString> id)
{
    return BatchedRequest({.action = RequestType::delete_,
                           .url = url,
                           .id = id.value_or(QString()),
                           .parameters = std::move(parameters)});
}

BatchRequest BatchRequest::of(QList<BatchedRequest> messages)
{
    return BatchRequest(
        {.messages = std::move(messages), .featureFlags = BatchRequestFeatureFlags::abortOnError});
}

QString BatchRequest::toJsonString() const
{
    return QString::fromStdString(toJson().dump());
}

} // namespace orbilume::infrastructure
