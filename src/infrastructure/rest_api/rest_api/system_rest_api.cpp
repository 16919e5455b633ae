/*
 * Turns calls on the gateway's system area into REST requests, and the answers into data objects
 * or exceptions. Plain reads and writes hand back the endpoint's own task, so their answers are
 * judged inside `RestEndpoint`. Login, password change, location and firmware update are
 * coroutines of their own, because they judge the status code or set the request options
 * themselves. Those that use `m_endpoint` again after waiting take a token from `m_lifetime` first
 * and check it once the answer is there.
 */
#include "system_rest_api.h"

#include "resource_paths.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

/// The wait a refused login answer asks for; 0 when the body is empty or
/// does not say.
int waitSeconds(const QString &body)
{
    // An empty body is sorted out first, so that it does not pass through the decoder, which logs
    // what it cannot parse.
    if (body.trimmed().isEmpty()) {
        return 0;
    }
    try {
        const auto failure = dto::AuthFailure::fromJson(decodeJsonObject(body));
        // Limits the wait to one day before it is narrowed to an int: 90000 becomes 86400, -5
        // becomes 0, and a missing value counts as 0.
        return int(std::clamp<qint64>(failure.nextAuthInSecs().value_or(0), 0, 24 * 3600));
    } catch (const std::exception &) {
        // A refusal is a refusal, whatever its body looks like.
        return 0;
    }
}

// Both a missing location and one the user may not read end here, so callers of `getLocation` get
// coordinates instead of an exception in these two cases.
dto::Location noLocation()
{
    return dto::Location({.latitude = 0.0, .longitude = 0.0});
}

} // namespace

SystemRestApi::SystemRestApi(std::shared_ptr<IRestCaller> restCaller,
                             std::shared_ptr<ApiUtils> apiUtils)
    : m_endpoint(std::move(restCaller), std::move(apiUtils))
{}

// Uses the raw call, not a plain read, to see the status code before it becomes a domain error.
// The default branch leaves success and the remaining failures to the common check.
QCoro::Task<> SystemRestApi::login()
{
    auto alive = m_lifetime.token();
    auto requesting = m_endpoint.call(RequestType::get, paths::uri(paths::kRest));
    const QvResponse response = co_await requesting;
    // The object may have been destroyed while the request ran, so the token is checked before
    // `m_endpoint` is used again.
    alive.ensure();
    switch (response.statusCode) {
    case 408:
    case 522: throw ConnectionErrorException(ConnectionError::notFound, 0);
    case 401:
    case 403:
        throw ConnectionErrorException(ConnectionError::wrongPassword, waitSeconds(response.body));
    default: m_endpoint.apiUtils().checkResponseWithoutData(response);
    }
}

QCoro::Task<dto::SystemInformation> SystemRestApi::getSystemInformation()
{
    return m_endpoint.read<dto::SystemInformation>(paths::uri(paths::kSystem));
}

QCoro::Task<dto::SessionDto> SystemRestApi::getSession()
{
    return m_endpoint.read<dto::SessionDto>(paths::uri(paths::kSession));
}

QCoro::Task<> SystemRestApi::putPersistentSaving(bool value)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kSession),
                            Json{{"persistentSaving", value}});
}

QCoro::Task<dto::UserList> SystemRestApi::getUserList()
{
    return m_endpoint.read<dto::UserList>(paths::uri(paths::kUsers));
}

QCoro::Task<dto::User> SystemRestApi::getUser(QString username)
{
    return m_endpoint.read<dto::User>(paths::userUri(username));
}

QCoro::Task<> SystemRestApi::createUser(QString username, QString password)
{
    return m_endpoint.write(
        RequestType::post, paths::uri(paths::kUsers),
        Json{{"username", username.toStdString()}, {"password", password.toStdString()}});
}

QCoro::Task<> SystemRestApi::deleteUser(QString username)
{
    return m_endpoint.write(RequestType::delete_, paths::userUri(username));
}

// Tells a refused password from a failed communication: 400, 401 and 500 give `wrongPassword`,
// while 408, 502 and 503 give a domain error, `technicalError` for these three. Nothing after the
// wait touches a member, so no lifetime token is taken.
QCoro::Task<> SystemRestApi::changeUserPassword(QString username, QString oldPassword,
                                                QString newPassword)
{
    Json password{{"old", oldPassword.toStdString()}, {"new", newPassword.toStdString()}};
    RequestOptions options;
    options.body = QString::fromStdString(Json{{"password", std::move(password)}}.dump());
    // A 500 is an expected answer here, so the monitor is told to ignore it.
    options.codesIgnoredByMonitoring.insert(500);
    auto requesting =
        m_endpoint.call(RequestType::put, paths::userUri(username), std::move(options));
    const QvResponse response = co_await requesting;
    if (ApiUtils::isResponseSuccessful(response)) {
        co_return;
    }
    // The gateway answers a wrong old password with 500. No answer at all, or
    // any other server error, is a communication failure, not a refusal.
    if (response.statusCode == 408 || response.statusCode > 500) {
        throw domain::DomainErrorException(ApiUtils::getDomainError(response.statusCode));
    }
    throw ConnectionErrorException(ConnectionError::wrongPassword, 0);
}

QCoro::Task<QString> SystemRestApi::getHostname()
{
    // Read from the body text, not through the data-object road: an answer of
    // another shape fails with its type error and is no monitor event.
    return m_endpoint.getText(paths::uri(paths::kHostname), [](const QString &body) {
        return getString(decodeJsonObject(body), "hostname");
    });
}

QCoro::Task<> SystemRestApi::putHostname(QString hostname)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kHostname),
                            Json{{"hostname", hostname.toStdString()}});
}

// A 404 has to be caught before the general handling, because `getDomainError` maps it to
// `wrongConfiguration`, which the catch block passes on. It maps 401 and 403 to
// `insufficientRights`, which ends as 0.0/0.0; other domain errors are rethrown.
QCoro::Task<dto::Location> SystemRestApi::getLocation()
{
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.codesIgnoredByMonitoring.insert(401);
    options.codesIgnoredByMonitoring.insert(404);
    auto requesting =
        m_endpoint.call(RequestType::get, paths::uri(paths::kLocation), std::move(options));
    const QvResponse response = co_await requesting;
    alive.ensure();
    if (response.statusCode == 404) {
        co_return noLocation();
    }
    try {
        co_return m_endpoint.apiUtils().handleJsonResponse(response, &dto::Location::fromJson);
    } catch (const domain::DomainErrorException &error) {
        if (error.error == domain::DomainError::insufficientRights) {
            co_return noLocation();
        }
        throw;
    }
}

QCoro::Task<> SystemRestApi::putLocation(dto::Location location)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kLocation), location.toJson());
}

QCoro::Task<dto::Clock> SystemRestApi::getSystemClock()
{
    return m_endpoint.read<dto::Clock>(paths::uri(paths::kClock));
}

QCoro::Task<> SystemRestApi::putSystemClock(std::optional<QString> currentDateTime,
                                            std::optional<bool> ntpEnabled,
                                            std::optional<QString> timeZone)
{
    // Starts as an explicit empty object, so that a call without any value sends {} and not null.
    Json body = Json::object();
    if (currentDateTime) {
        body["currentDateTime"] = currentDateTime->toStdString();
    }
    if (timeZone) {
        body["timeZone"] = timeZone->toStdString();
    }
    // Tests whether the value is given, not whether it is true: a given false is sent as
    // {"ntpEnabled":false}.
    if (ntpEnabled) {
        body["ntpEnabled"] = *ntpEnabled;
    }
    return m_endpoint.write(RequestType::put, paths::uri(paths::kClock), std::move(body));
}

QCoro::Task<dto::ZeroConf> SystemRestApi::getZeroConf()
{
    return m_endpoint.read<dto::ZeroConf>(paths::uri(paths::kZeroConf));
}

QCoro::Task<dto::OtaUpdate> SystemRestApi::getOtaUpdate(bool increasedTimeout)
{
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.requestTimeout = increasedTimeout ? kOtaIncreasedTimeout : kOtaTimeout;
    // The second request gets the same limit as the first, 3000 ms or 8000 ms; a change of one has
    // to reach both.
    options.secondRequestTimeout = *options.requestTimeout;
    auto requesting =
        m_endpoint.call(RequestType::get, paths::uri(paths::kOtaUpdate), std::move(options));
    const QvResponse response = co_await requesting;
    alive.ensure();
    co_return m_endpoint.apiUtils().handleJsonResponse(response, &dto::OtaUpdate::fromJson);
}

QCoro::Task<> SystemRestApi::putOtaUpdate(dto::OtaUpdate update)
{
    return m_endpoint.write(RequestType::put, paths::uri(paths::kOtaUpdate),
                            update.toJsonForUpdate());
}

QCoro::Task<> SystemRestApi::rebootOrbilume()
{
    // Logged before the request is made, so that the record exists even if the gateway goes down
    // without answering.
    core::QvLogger::instance().logData(u"OrbiLume system will now be rebooted."_s,
                                       core::LogLevel::warning);
    return m_endpoint.write(RequestType::post, paths::rebootUri());
}

QCoro::Task<> SystemRestApi::resetOrbilumeToFactorySettings()
{
    core::QvLogger::instance().logData(u"OrbiLume system will now be reset."_s,
                                       core::LogLevel::warning);
    return m_endpoint.write(RequestType::put, paths::uri(paths::kReset),
                            Json{{"fullSystemReset", true}});
}

} // namespace orbilume::infrastructure
