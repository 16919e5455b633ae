/*
 * Judges gateway answers: it checks status codes, decodes JSON bodies and reads typed members, and
 * turns failures into exceptions. The status is checked before the body is decoded, so an error
 * page is reported by its code and not as broken JSON. Bad status codes and undecodable text end
 * as `DomainErrorException`, a member of the wrong type as `dto::JsonTypeError`. Text from an
 * answer is masked before it is logged.
 */
#include "api_utils.h"

#include "batched_request.h"
#include "communication_monitor.h"
#include "json_object_parser.h"
#include "secret_mask.h"

#include "core/qv_logger.h"

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::CommunicationError;
using domain::DomainError;

namespace {

const QString kSection = u"restApi"_s;

void logUnsuccessful(int statusCode)
{
    core::QvLogger::instance().logData(
        u"Rest Api has unsuccessful request with status code %1"_s.arg(statusCode), std::nullopt,
        kSection);
}

} // namespace

// Only a parse error is translated into `wrongObjectType`; any other exception from the parser
// reaches the caller unchanged.
Json decodeJsonObject(const QString &text)
{
    try {
        return parseJsonObject(text.toStdString());
    } catch (const Json::parse_error &) {
        // The parser's error is not passed on: its text quotes the answer
        // where it broke off, a Wi-Fi key as well.
        ApiUtils::logUndecodable(text);
        throw domain::DomainErrorException(DomainError::wrongObjectType);
    }
}

ApiUtils::ApiUtils(std::shared_ptr<CommunicationMonitor> monitor)
    : m_monitor(std::move(monitor))
{}

// Writes a log entry on each call, so it is meant for failed codes only; a 200 would be logged as
// unsuccessful and give `unknown`.
DomainError ApiUtils::getDomainError(int statusCode)
{
    logUnsuccessful(statusCode);
    switch (statusCode) {
    case 400:
    case 404:
    case 600: return DomainError::wrongConfiguration;
    case 401:
    case 403: return DomainError::insufficientRights;
    case 408:
    case 429:
    case 500:
    case 501:
    case 502:
    case 503:
    case 504: return DomainError::technicalError;
    default: return DomainError::unknown;
    }
}

// Groups the codes differently from `getDomainError`: 401 is a `requestError` here but
// `insufficientRights` there, and 408 is `notFound` here but `technicalError` there. A code added
// to one switch needs its own decision in the other.
CommunicationError ApiUtils::getCommunicationErrorFromStatusCode(int statusCode)
{
    logUnsuccessful(statusCode);
    switch (statusCode) {
    case 400:
    case 401:
    case 404:
    case 501:
    case 600: return CommunicationError::requestError;
    case 403: return CommunicationError::insufficientRights;
    case 408: return CommunicationError::notFound;
    case 429:
    case 500:
    case 502:
    case 503:
    case 504: return CommunicationError::technicalError;
    default: return CommunicationError::unknown;
    }
}

void ApiUtils::throwUnlessSuccessful(const QvResponse &response)
{
    if (!isResponseSuccessful(response)) {
        throw domain::DomainErrorException(getDomainError(response.statusCode));
    }
}

void ApiUtils::logUndecodable(const QString &body)
{
    // A show-children answer carries Wi-Fi keys and the like: mask them.
    core::QvLogger::instance().logData(u"Could not decode answer: %1"_s.arg(maskSecrets(body)),
                                       core::LogLevel::exception, kSection);
}

// Returns the exception for the caller to throw. The monitor may be null; if present, it is told
// of a parsing error on each call.
domain::DomainErrorException ApiUtils::wrongShape() const
{
    if (m_monitor) {
        m_monitor->addParsingError();
    }
    return domain::DomainErrorException(DomainError::wrongObjectType);
}

Json ApiUtils::handleJsonMapResponse(const QvResponse &response) const
{
    throwUnlessSuccessful(response);
    return decodeJsonObject(response.body);
}

// Clamping comes before the narrowing to int, which could turn a huge code into a success:
// 4294967496 would wrap to 200, but is clamped to 1000 and refused.
void ApiUtils::handleBatchedResponse(const BatchedResponse &response)
{
    // Codes beyond the int range are no HTTP statuses; they map to `unknown`.
    const int code = int(std::clamp<qint64>(response.errorCode(), -1, 1000));
    if (!isSuccessful(code)) {
        throw domain::DomainErrorException(getDomainError(code));
    }
}

// A body without "resourceId" gives an empty text and is no error, whereas {"resourceId":12}
// throws because the id must be text.
QString ApiUtils::pruneBodyToID(const QString &body)
{
    const Json json = decodeJsonObject(body);
    const auto it = json.find("resourceId");
    if (it == json.end()) {
        return {};
    }
    if (!it->is_string()) {
        throw dto::JsonTypeError("\"resourceId\" is no text");
    }
    return QString::fromStdString(it->get<std::string>());
}

// Stricter than `getMap`: a missing member throws just like one of another type.
QString getString(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw dto::JsonTypeError(std::string("member \"") + key + "\" is no text");
    }
    return QString::fromStdString(it->get<std::string>());
}

// Does not convert: 1 and "true" are refused, as is a missing member.
bool getBool(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        throw dto::JsonTypeError(std::string("member \"") + key + "\" is no boolean");
    }
    return it->get<bool>();
}

// A missing member counts as an empty object, but a present null or array throws. The result is a
// copy, so changing it leaves `object` as it was.
Json getMap(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        return Json::object();
    }
    if (!it->is_object()) {
        throw dto::JsonTypeError(std::string("member \"") + key + "\" is no object");
    }
    return *it;
}

} // namespace orbilume::infrastructure
