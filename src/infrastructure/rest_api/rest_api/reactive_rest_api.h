#pragma once

#include "i_cachable_api.h"
#include "resource_paths.h"
#include "rest_endpoint.h"

#include "core/event_loop.h"
#include "core/id_map_notifier.h"
#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/rest_caller/batched_request.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orbilume::infrastructure {

namespace detail {

/// The parameters of a batch DELETE: each member of the object as
/// "name=value", a text value bare, any other value as its JSON text.
QList<QString> deleteParameters(const Json &parameters);
/// The "resourceId" of a creating POST's answer body; nothing for a body that
/// carries none (the POST was applied all the same).
std::optional<QString> createdResourceId(const QString &body);
/// Thrown by the single-object operations when their batch read nothing back.
[[noreturn]] void throwNothingRead();
/// Throws `DomainError::wrongObjectType` unless the object read from `url`
/// carries the id that is the url's last path segment: an answer about
/// another object must not reach the store under a request for this one.
void checkReadId(const QString &url, const QString &id);

} // namespace detail

/// The base of the REST APIs whose whole gateway collection lives in memory:
/// an `IdMapNotifier` that mirrors the collection under `basePath`. Every
/// create, read, update and delete is one batch, whose results are applied
/// to the store as one change set; an operation returns after the store has
/// changed and its listeners have run.
///
/// Subclasses say how the whole collection is read (`requestReadAll`) and
/// how the show-children answer fills the store (`readShowChildren`).
template<core::Identified T>
class ReactiveRestApi : public core::IdMapNotifier<T>, public ICachableApi
{
public:
    using FromJson = std::function<T(const Json &)>;

    ReactiveRestApi(QString basePath, FromJson fromJson, std::shared_ptr<IRestCaller> restCaller)
        : m_basePath(std::move(basePath))
        , m_fromJson(std::move(fromJson))
        , m_endpoint(std::move(restCaller))
    {}

    const QString &basePath() const { return m_basePath; }

    /// The whole collection, which replaces the store's content.
    QCoro::Task<std::vector<T>> readAll()
    {
        auto alive = m_lifetime.token();
        auto requesting = requestReadAll();
        std::vector<T> objects = co_await requesting;
        alive.ensure();
        this->init(objects);
        co_await core::skipFrame();
        co_return objects;
    }

    QCoro::Task<T> read(QString id)
    {
        auto reading = readMany(core::OrderedSet<QString>{std::move(id)});
        const core::OrderedSet<T> objects = co_await reading;
        co_return firstOf(objects);
    }

    /// One batch of one GET per id; an empty set sends nothing.
    QCoro::Task<core::OrderedSet<T>> readMany(core::OrderedSet<QString> ids)
    {
        if (ids.isEmpty()) {
            co_return core::OrderedSet<T>();
        }
        QList<BatchedRequest> messages;
        for (const QString &id : ids) {
            messages.append(batchRead({id}));
        }
        auto processing = processBatched(std::move(messages));
        const BatchResult<T> result = co_await processing;
        co_return core::OrderedSet<T>(result.read);
    }

    QCoro::Task<T> createRaw(Json object)
    {
        auto creating = createManyRaw(QList<Json>{std::move(object)});
        const core::OrderedSet<T> objects = co_await creating;
        co_return firstOf(objects);
    }

    /// One batch of one POST per object to the base path, then the created
    /// objects read back (which is how they reach the store).
    QCoro::Task<core::OrderedSet<T>> createManyRaw(QList<Json> objects)
    {
        auto alive = m_lifetime.token();
        QList<BatchedRequest> messages;
        for (const Json &object : std::as_const(objects)) {
            messages.append(batchCreate(std::nullopt, {}, object));
        }
        auto processing = processBatched(std::move(messages));
        const BatchResult<T> result = co_await processing;
        alive.ensure();
        auto reading = readMany(result.created);
        core::OrderedSet<T> created = co_await reading;
        co_return created;
    }

    QCoro::Task<T> create(T dto)
    {
        auto creating = createRaw(dto.toJson());
        T created = co_await creating;
        co_return created;
    }

    /// One batch [PUT base/id with the JSON, GET base/id]; the object read back.
    QCoro::Task<T> updateRaw(QString id, Json object)
    {
        auto updating = updateManyRaw({{std::move(id), std::move(object)}}, false);
        const core::OrderedSet<T> objects = co_await updating;
        co_return firstOf(objects);
    }

    /// As `updateRaw`, with POST instead of PUT.
    QCoro::Task<T> addRaw(QString id, Json object)
    {
        auto adding = updateManyRaw({{std::move(id), std::move(object)}}, true);
        const core::OrderedSet<T> objects = co_await adding;
        co_return firstOf(objects);
    }

    /// One batch with one DELETE of the id. With parameters only a part of
    /// the object is removed, and the object is read again.
    QCoro::Task<> delete_(QString id, Json parameters = Json::object())
    {
        auto deleting = deleteManyWithParameters({{std::move(id), std::move(parameters)}});
        co_await deleting;
    }

    /// One batch with one DELETE per id.
    QCoro::Task<> deleteMany(core::OrderedSet<QString> ids)
    {
        QList<std::pair<QString, Json>> deletions;
        for (const QString &id : ids) {
            deletions.append({id, Json::object()});
        }
        auto deleting = deleteManyWithParameters(std::move(deletions));
        co_await deleting;
    }

    /// A plain DELETE of the base path, outside any batch; the store is not
    /// changed.
    QCoro::Task<> deleteAll() { return m_endpoint.write(RequestType::delete_, m_basePath); }

    /// Sends any messages as one batch and applies the results as one change
    /// set: read objects are stored, deleted ids removed. A failed message
    /// throws `DomainErrorException` and nothing is applied; a read body of
    /// the wrong shape throws its decoding failure and nothing is applied.
    QCoro::Task<BatchResult<T>> processBatched(QList<BatchedRequest> messages)
    {
        auto alive = m_lifetime.token();
        auto collecting = collectBatched(std::move(messages));
        BatchResult<T> result = co_await collecting;
        alive.ensure();
        this->updateMap(result.deleted, result.read);
        // Lets the store's listeners react before the caller goes on.
        co_await core::skipFrame();
        co_return result;
    }

    /// GET of `uri`, or of the base path joined with the ids.
    BatchedRequest batchRead(const QList<QString> &ids = {},
                             const std::optional<QString> &uri = std::nullopt) const
    {
        return BatchedRequest::get(uri ? *uri : paths::toUri(ids, m_basePath));
    }

    /// POST to the base path joined with the ids; the body is the data
    /// object's JSON when one is given, else `json`.
    BatchedRequest batchCreate(const std::optional<T> &dto = std::nullopt,
                               const QList<QString> &ids = {},
                               const Json &json = Json::object()) const
    {
        return BatchedRequest::post(paths::toUri(ids, m_basePath), bodyOf(dto, json));
    }

    /// PUT (POST when `usePost`) to the base path joined with the ids; body
    /// as for `batchCreate`.
    BatchedRequest batchUpdate(const QList<QString> &ids,
                               const std::optional<T> &dto = std::nullopt,
                               const Json &json = Json::object(), bool usePost = false) const
    {
        const QString url = paths::toUri(ids, m_basePath);
        const Json body = bodyOf(dto, json);
        return usePost ? BatchedRequest::post(url, body) : BatchedRequest::put(url, body);
    }

    /// DELETE of the base path joined with the ids, carrying the parameters
    /// as "name=value"; the message's id is the last id.
    BatchedRequest batchDelete(const QList<QString> &ids,
                               const Json &parameters = Json::object()) const
    {
        return BatchedRequest::delete_(paths::toUri(ids, m_basePath),
                                       detail::deleteParameters(parameters),
                                       ids.isEmpty() ? QString() : ids.last());
    }

protected:
    /// Reads the whole collection from the gateway.
    virtual QCoro::Task<std::vector<T>> requestReadAll() = 0;

    const FromJson &fromJson() const { return m_fromJson; }
    RestEndpoint &endpoint() { return m_endpoint; }

private:
    static Json bodyOf(const std::optional<T> &dto, const Json &json)
    {
        return dto ? Json(dto->toJson()) : json;
    }

    static T firstOf(const core::OrderedSet<T> &objects)
    {
        if (objects.isEmpty()) {
            detail::throwNothingRead();
        }
        return objects.first();
    }

    /// One batch: first a PUT (or POST) per id, then a GET per id of the
    /// same paths; the objects read back.
    QCoro::Task<core::OrderedSet<T>> updateManyRaw(QList<std::pair<QString, Json>> updates,
                                                   bool usePost)
    {
        QList<BatchedRequest> messages;
        for (const auto &[id, object] : std::as_const(updates)) {
            messages.append(batchUpdate({id}, std::nullopt, object, usePost));
        }
        for (const auto &update : std::as_const(updates)) {
            messages.append(batchRead({update.first}));
        }
        auto processing = processBatched(std::move(messages));
        const BatchResult<T> result = co_await processing;
        co_return core::OrderedSet<T>(result.read);
    }

    QCoro::Task<> deleteManyWithParameters(QList<std::pair<QString, Json>> deletions)
    {
        QList<BatchedRequest> messages;
        for (const auto &[id, parameters] : std::as_const(deletions)) {
            messages.append(batchDelete({id}, parameters));
        }
        auto processing = processBatched(std::move(messages));
        co_await processing;
    }

    static bool readsUrl(const QList<BatchedRequest> &messages, const QString &url)
    {
        return std::any_of(messages.begin(), messages.end(), [&url](const BatchedRequest &m) {
            return m.action() == RequestType::get && m.url() == url;
        });
    }

    /// Sends the batch and collects what its results mean, without touching
    /// the store. Only results with exactly 200 count.
    QCoro::Task<BatchResult<T>> collectBatched(QList<BatchedRequest> messages)
    {
        auto alive = m_lifetime.token();
        auto sending = m_endpoint.batch(messages);
        const QList<BatchedResponse> responses = co_await sending;
        alive.ensure();
        BatchResult<T> result;
        core::OrderedSet<QString> rereadUrls;
        const qsizetype count = std::min(responses.size(), messages.size());
        for (qsizetype i = 0; i < count; ++i) {
            const BatchedResponse &response = responses.at(i);
            const BatchedRequest &message = messages.at(i);
            if (response.errorCode() != 200) {
                continue;
            }
            switch (response.action()) {
            case RequestType::get: {
                T object = m_fromJson(decodeJsonObject(response.body()));
                detail::checkReadId(message.url(), object.id());
                result.read.insert(std::move(object));
                break;
            }
            case RequestType::post:
                if (response.body() != QStringLiteral("{}")) {
                    if (const auto id = detail::createdResourceId(response.body())) {
                        result.created.insert(*id);
                    } else if (message.url() != m_basePath && !readsUrl(messages, message.url())) {
                        // Applied without telling what it made: read the
                        // object it changed.
                        rereadUrls.insert(message.url());
                    }
                }
                break;
            case RequestType::delete_:
                if (this->hasId(message.id())) {
                    const bool partial =
                        message.parameters().has_value() && !message.parameters()->isEmpty();
                    if (partial) {
                        // Only a part of the object is gone: read what is left.
                        rereadUrls.insert(message.url());
                    } else {
                        result.deleted.insert(message.id());
                    }
                }
                break;
            case RequestType::put: break;
            }
        }
        if (!rereadUrls.isEmpty()) {
            QList<BatchedRequest> rereads;
            for (const QString &url : rereadUrls) {
                rereads.append(batchRead({}, url));
            }
            auto rereading = collectBatched(std::move(rereads));
            const BatchResult<T> reread = co_await rereading;
            alive.ensure();
            for (const T &object : reread.read) {
                result.read.insert(object);
            }
        }
        co_return result;
    }

    QString m_basePath;
    FromJson m_fromJson;
    RestEndpoint m_endpoint;
    /// Ends with the API, so that an operation whose batch answers after the
    /// session was dropped does not touch a released store.
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
