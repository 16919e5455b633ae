#pragma once

// Gateway batches: one POST "rest" whose body lists several operations
// ("messages") and whose answer lists one result per message, in order.

#include "request_type.h"

#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/dto_support.h"

#include <QList>
#include <QString>

namespace orbilume::infrastructure {

constexpr dto::detail::EnumTable<RequestType, 4> enumTable(RequestType)
{
    return {"RequestType",
            {{{RequestType::get, "get", "GET"},
              {RequestType::put, "put", "PUT"},
              {RequestType::post, "post", "POST"},
              {RequestType::delete_, "delete", "DELETE"}}}};
}

enum class BatchRequestFeatureFlags
{
    none,
    abortOnError
};
constexpr dto::detail::EnumTable<BatchRequestFeatureFlags, 2> enumTable(BatchRequestFeatureFlags)
{
    return {"BatchRequestFeatureFlags",
            {{{BatchRequestFeatureFlags::none, "none", "none"},
              {BatchRequestFeatureFlags::abortOnError, "abortOnError", "abortOnError"}}}};
}

/// The content type every batch message declares.
inline constexpr auto kBatchContentType = "text/json; charset=\"utf-8\"";

/// One message of a batch: an operation on one resource path (relative to
/// the base URL, without the signing parameters). A body travels as JSON
/// text inside the message, not as a nested object.
class BatchedRequest
{
#define ORBILUME_BATCHED_REQUEST_FIELDS(X)                                                         \
    X(RequestType, action, "action", Required)                                                     \
    X(QString, url, "url", Required)                                                               \
    X(QString, id, "id", Default)                                                                  \
    X(std::optional<QString>, body, "body", Optional)                                              \
    X(std::optional<QList<QString>>, parameters, "parameters", Optional)                           \
    X(QString, contentType, "contentType", Default, QString::fromLatin1(kBatchContentType))
    ORBILUME_DTO(BatchedRequest, "BatchedRequest.__", ORBILUME_BATCHED_REQUEST_FIELDS)
#undef ORBILUME_BATCHED_REQUEST_FIELDS

    static BatchedRequest get(const QString &url);
    static BatchedRequest put(const QString &url, const dto::Json &body);
    /// Each parameter is a bare word ("subscribe") or "name=value".
    static BatchedRequest post(const QString &url, const dto::Json &body,
                               std::optional<QList<QString>> parameters = std::nullopt);
    static BatchedRequest delete_(const QString &url,
                                  std::optional<QList<QString>> parameters = std::nullopt,
                                  std::optional<QString> id = std::nullopt);
};

/// The body of a batch.
class BatchRequest
{
#define ORBILUME_BATCH_REQUEST_FIELDS(X)                                                           \
    X(QList<BatchedRequest>, messages, "messages", Required)                                       \
    X(BatchRequestFeatureFlags, featureFlags, "featureFlags", Default,                             \
      BatchRequestFeatureFlags::abortOnError)
    ORBILUME_DTO(BatchRequest, "BatchRequest", ORBILUME_BATCH_REQUEST_FIELDS)
#undef ORBILUME_BATCH_REQUEST_FIELDS

    /// The batch of `messages` with "abortOnError".
    static BatchRequest of(QList<BatchedRequest> messages);
    QString toJsonString() const;
};

/// The result of one message: its status and answer body (JSON text, empty
/// when the gateway sent none).
class BatchedResponse
{
#define ORBILUME_BATCHED_RESPONSE_FIELDS(X)                                                        \
    X(RequestType, action, "action", Required)                                                     \
    X(QString, url, "url", Required)                                                               \
    X(qint64, errorCode, "errorCode", Required)                                                    \
    X(QString, body, "body", Default)                                                              \
    X(QString, contentType, "contentType", Default)
    ORBILUME_DTO(BatchedResponse, "BatchedResponse", ORBILUME_BATCHED_RESPONSE_FIELDS)
#undef ORBILUME_BATCHED_RESPONSE_FIELDS
};

/// The answer of a batch: result i belongs to message i.
class BatchResponse
{
#define ORBILUME_BATCH_RESPONSE_FIELDS(X) X(QList<BatchedResponse>, messages, "messages", Required)
    ORBILUME_DTO(BatchResponse, "BatchResponse", ORBILUME_BATCH_RESPONSE_FIELDS)
#undef ORBILUME_BATCH_RESPONSE_FIELDS
};

/// What one processed batch of a reactive API did: the ids it deleted, the
/// objects it read back and the ids it created.
template<typename T>
struct BatchResult
{
    core::OrderedSet<QString> deleted;
    core::OrderedSet<T> read;
    core::OrderedSet<QString> created;

    bool operator==(const BatchResult &) const = default;
};

} // namespace orbilume::infrastructure
