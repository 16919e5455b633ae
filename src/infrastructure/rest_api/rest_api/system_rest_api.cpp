#include "system_rest_api.h"

#include "resource_paths.h"

#include "core/qv_logger.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

const QString kSystem = u"rest/system"_s;
const QString kSession = u"rest/system/session"_s;
const QString kUsers = u"rest/system/users"_s;
const QString kHostname = u"rest/system/hostname"_s;
const QString kLocation = u"rest/system/location"_s;
const QString kClock = u"rest/system/clock"_s;
const QString kZeroConf = u"rest/system/network/zeroconf"_s;
const QString kOtaUpdate = u"rest/system/otaupdate"_s;
const QString kReboot = u"rest/system/power?reboot"_s;
const QString kReset = u"rest/system/reset"_s;

/// The wait a refused login answer asks for; 0 when the body is empty or
/// does not say.
int waitSeconds(const QString &body)
{
    if (body.trimmed().isEmpty()) {
        return 0;
    }
    try {
        const auto failure = dto::AuthFailure::fromJson(decodeJsonObject(body));
        return int(std::clamp<qint64>(failure.nextAuthInSecs().value_or(0), 0, 24 * 3600));
    } catch (const std::exception &) {
        // A refusal is a refusal, whatever its body looks like.
        return 0;
    }
}

dto::Location noLocation()
{
    return dto::Location({.latitude = 0.0, .longitude = 0.0});
}

} // namespace

QString toString(ConnectionError error)
{
    switch (error) {
    case ConnectionError::wrongPassword: return u"ConnectionError.wrongPassword"_s;
    case ConnectionError::notFound: return u"ConnectionError.notFound"_s;
    case ConnectionError::unknown: return u"ConnectionError.unknown"_s;
    }
    return {};
}

const char *ConnectionErrorException::what() const noexcept
{
    return "ConnectionErrorException";
}

QString ConnectionErrorException::toString() const
{
    return u"ConnectionErrorException(%1, %2)"_s.arg(infrastructure::toString(error)).arg(seconds);
}

SystemRestApi::SystemRestApi(std::shared_ptr<IRestCaller> restCaller,
                             std::shared_ptr<ApiUtils> apiUtils)
    : m_restCaller(std::move(restCaller))
    , m_apiUtils(std::move(apiUtils))
{}

QCoro::Task<QvResponse> SystemRestApi::call(RequestType type, QString path, RequestOptions options)
{
    auto requesting = m_restCaller->request(type, std::move(path), std::move(options));
    co_return co_await requesting;
}

QCoro::Task<> SystemRestApi::write(RequestType type, QString path, Json body)
{
    RequestOptions options;
    options.body = QString::fromStdString(body.dump());
    auto requesting = call(type, std::move(path), std::move(options));
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<> SystemRestApi::login()
{
    auto requesting = call(RequestType::get, QString::fromLatin1(paths::kRest));
    const QvResponse response = co_await requesting;
    switch (response.statusCode) {
    case 408:
    case 522: throw ConnectionErrorException(ConnectionError::notFound, 0);
    case 401:
    case 403:
        throw ConnectionErrorException(ConnectionError::wrongPassword, waitSeconds(response.body));
    default: m_apiUtils->checkResponseWithoutData(response);
    }
}

QCoro::Task<dto::SystemInformation> SystemRestApi::getSystemInformation()
{
    auto requesting = call(RequestType::get, kSystem);
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::SystemInformation::fromJson);
}

QCoro::Task<dto::SessionDto> SystemRestApi::getSession()
{
    auto requesting = call(RequestType::get, kSession);
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::SessionDto::fromJson);
}

QCoro::Task<> SystemRestApi::putPersistentSaving(bool value)
{
    auto writing = write(RequestType::put, kSession, Json{{"persistentSaving", value}});
    co_await writing;
}

QCoro::Task<dto::UserList> SystemRestApi::getUserList()
{
    auto requesting = call(RequestType::get, kUsers);
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::UserList::fromJson);
}

QCoro::Task<dto::User> SystemRestApi::getUser(QString username)
{
    auto requesting = call(RequestType::get, paths::userUri(username));
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::User::fromJson);
}

QCoro::Task<> SystemRestApi::createUser(QString username, QString password)
{
    Json body{{"username", username.toStdString()}, {"password", password.toStdString()}};
    auto writing = write(RequestType::post, kUsers, std::move(body));
    co_await writing;
}

QCoro::Task<> SystemRestApi::deleteUser(QString username)
{
    auto requesting = call(RequestType::delete_, paths::userUri(username));
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<> SystemRestApi::changeUserPassword(QString username, QString oldPassword,
                                                QString newPassword)
{
    Json password{{"old", oldPassword.toStdString()}, {"new", newPassword.toStdString()}};
    RequestOptions options;
    options.body = QString::fromStdString(Json{{"password", std::move(password)}}.dump());
    options.codesIgnoredByMonitoring.insert(500);
    auto requesting = call(RequestType::put, paths::userUri(username), std::move(options));
    const QvResponse response = co_await requesting;
    if (!ApiUtils::isResponseSuccessful(response)) {
        throw ConnectionErrorException(ConnectionError::wrongPassword, 0);
    }
}

QCoro::Task<QString> SystemRestApi::getHostname()
{
    auto requesting = call(RequestType::get, kHostname);
    const QvResponse response = co_await requesting;
    // Read from the body text, not through the data-object road: an answer of
    // another shape fails with its type error and is no monitor event.
    co_return m_apiUtils->handleResponse(response, [](const QString &body) {
        return getString(decodeJsonObject(body), "hostname");
    });
}

QCoro::Task<> SystemRestApi::putHostname(QString hostname)
{
    auto writing = write(RequestType::put, kHostname, Json{{"hostname", hostname.toStdString()}});
    co_await writing;
}

QCoro::Task<dto::Location> SystemRestApi::getLocation()
{
    RequestOptions options;
    options.codesIgnoredByMonitoring.insert(401);
    options.codesIgnoredByMonitoring.insert(404);
    auto requesting = call(RequestType::get, kLocation, std::move(options));
    const QvResponse response = co_await requesting;
    if (response.statusCode == 404) {
        co_return noLocation();
    }
    try {
        co_return m_apiUtils->handleJsonResponse(response, &dto::Location::fromJson);
    } catch (const domain::DomainErrorException &error) {
        if (error.error == domain::DomainError::insufficientRights) {
            co_return noLocation();
        }
        throw;
    }
}

QCoro::Task<> SystemRestApi::putLocation(dto::Location location)
{
    auto writing = write(RequestType::put, kLocation, location.toJson());
    co_await writing;
}

QCoro::Task<dto::Clock> SystemRestApi::getSystemClock()
{
    auto requesting = call(RequestType::get, kClock);
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::Clock::fromJson);
}

QCoro::Task<> SystemRestApi::putSystemClock(std::optional<QString> currentDateTime,
                                            std::optional<bool> ntpEnabled,
                                            std::optional<QString> timeZone)
{
    Json body = Json::object();
    if (currentDateTime) {
        body["currentDateTime"] = currentDateTime->toStdString();
    }
    if (timeZone) {
        body["timeZone"] = timeZone->toStdString();
    }
    if (ntpEnabled) {
        body["ntpEnabled"] = *ntpEnabled;
    }
    auto writing = write(RequestType::put, kClock, std::move(body));
    co_await writing;
}

QCoro::Task<dto::ZeroConf> SystemRestApi::getZeroConf()
{
    auto requesting = call(RequestType::get, kZeroConf);
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::ZeroConf::fromJson);
}

QCoro::Task<dto::OtaUpdate> SystemRestApi::getOtaUpdate(bool increasedTimeout)
{
    RequestOptions options;
    options.requestTimeout = increasedTimeout ? kOtaIncreasedTimeout : kOtaTimeout;
    options.secondRequestTimeout = *options.requestTimeout;
    auto requesting = call(RequestType::get, kOtaUpdate, std::move(options));
    const QvResponse response = co_await requesting;
    co_return m_apiUtils->handleJsonResponse(response, &dto::OtaUpdate::fromJson);
}

QCoro::Task<> SystemRestApi::putOtaUpdate(dto::OtaUpdate update)
{
    auto writing = write(RequestType::put, kOtaUpdate, update.toJsonForUpdate());
    co_await writing;
}

QCoro::Task<> SystemRestApi::rebootOrbilume()
{
    core::QvLogger::instance().logData(u"OrbiLume system will now be rebooted."_s,
                                       core::LogLevel::warning);
    auto requesting = call(RequestType::post, kReboot);
    const QvResponse response = co_await requesting;
    m_apiUtils->checkResponseWithoutData(response);
}

QCoro::Task<> SystemRestApi::resetOrbilumeToFactorySettings()
{
    core::QvLogger::instance().logData(u"OrbiLume system will now be reset."_s,
                                       core::LogLevel::warning);
    auto writing = write(RequestType::put, kReset, Json{{"fullSystemReset", true}});
    co_await writing;
}

} // namespace orbilume::infrastructure
