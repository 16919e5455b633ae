#pragma once

#include "json_object_parser.h"
#include "qv_response.h"

#include "domain/domain_error.h"
#include "domain/orbilume_system/communication_error.h"
#include "infrastructure/rest_api/dto/dto_support.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <type_traits>

namespace orbilume::infrastructure {

class CommunicationMonitor;
class BatchedResponse;

using Json = nlohmann::ordered_json;

/// `text` decoded as a JSON object. Text that is no JSON is logged masked and
/// throws `DomainErrorException(wrongObjectType)`; JSON that is no object or
/// nests deeper than `kMaxJsonDepth` throws `dto::JsonTypeError`.
Json decodeJsonObject(const QString &text);

/// Turns answers into results or `DomainErrorException`s, and maps statuses
/// to the error kinds of the domain and of the communication monitor.
class ApiUtils
{
public:
    explicit ApiUtils(std::shared_ptr<CommunicationMonitor> monitor);

    static bool isSuccessful(int statusCode) { return statusCode >= 200 && statusCode <= 299; }
    static bool isResponseSuccessful(const QvResponse &response)
    {
        return isSuccessful(response.statusCode);
    }
    static domain::DomainError getDomainError(int statusCode);
    static domain::CommunicationError getCommunicationErrorFromStatusCode(int statusCode);

    /// The decoded body given to `fromJson` for a 2xx answer; otherwise throws
    /// `DomainErrorException` with the status's error.
    template<typename FromJson>
    auto handleJsonResponse(const QvResponse &response, FromJson &&fromJson) const
    {
        throwUnlessSuccessful(response);
        return convertJsonResponse(response.body, std::forward<FromJson>(fromJson));
    }

    /// Decodes `body` and applies `fromJson`. A body that is no JSON: see
    /// `decodeJsonObject`; a reader's own parse failure is logged and thrown; a
    /// body of the wrong shape is reported to the monitor and thrown as
    /// `DomainErrorException` with `wrongObjectType`; anything else passes.
    template<typename FromJson>
    auto convertJsonResponse(const QString &body, FromJson &&fromJson) const
    {
        try {
            return fromJson(decodeJsonObject(body));
        } catch (const Json::parse_error &) {
            logUndecodable(body);
            throw;
        } catch (const dto::JsonTypeError &) {
            throw wrongShape();
        } catch (const Json::type_error &) {
            throw wrongShape();
        } catch (const Json::out_of_range &) {
            throw wrongShape();
        }
    }

    /// The body of a 2xx answer as a JSON object (`decodeJsonObject`): no JSON
    /// throws `DomainErrorException`, no object `dto::JsonTypeError`.
    Json handleJsonMapResponse(const QvResponse &response) const;

    template<typename FromBody>
    auto handleResponse(const QvResponse &response, FromBody &&fromBody) const
    {
        throwUnlessSuccessful(response);
        return fromBody(response.body);
    }

    void checkResponseWithoutData(const QvResponse &response) const
    {
        throwUnlessSuccessful(response);
    }

    /// The error-code check of one batch result: throws `DomainErrorException`
    /// with the code's error unless the code is 2xx.
    static void handleBatchedResponse(const BatchedResponse &response);

    /// The "resourceId" of a JSON object body, or the empty text without one.
    static QString pruneBodyToID(const QString &body);

    /// Throws `DomainErrorException` with the status's error unless the
    /// status is 2xx.
    static void throwUnlessSuccessful(const QvResponse &response);
    /// Logs an answer that is no JSON, its secrets masked.
    static void logUndecodable(const QString &body);

private:
    domain::DomainErrorException wrongShape() const;

    std::shared_ptr<CommunicationMonitor> m_monitor;
};

/// Single members of small JSON answers. Each throws `dto::JsonTypeError` when the
/// member has another type; `getString` and `getBool` also when it is absent.
QString getString(const Json &object, const char *key);
bool getBool(const Json &object, const char *key);
/// The member as an object, or an empty object when absent.
Json getMap(const Json &object, const char *key);

} // namespace orbilume::infrastructure
