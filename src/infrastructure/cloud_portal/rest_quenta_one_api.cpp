/*
 * Turns calls on the portal into requests through the shared OAuth2 caller and reads their answers
 * into domain values. The sign-in steps pass straight through; the other requests take their
 * address from the address builder and wait for the answer. How a failure ends differs by method:
 * the user status reports none, the reachability check reports false except for a 403, and the
 * sign-out and the firmware calls let errors through. The coroutines here work on a local copy of
 * the caller pointer, so the caller outlives a wait even if this object does not.
 */
#include "rest_quenta_one_api.h"

#include "oauth2_caller.h"

#include "core/qv_logger.h"
#include "domain/stored_credentials/qv_one_error.h"
#include "dto/portal_dto.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

void log(const QString &message, core::LogLevel level)
{
    core::QvLogger::instance().logData(message, level, u"communication"_s);
}

} // namespace

RestQuentaOneApi::RestQuentaOneApi(std::shared_ptr<OAuth2Caller> caller, RestQuentaOneUri uris)
    : m_caller(std::move(caller))
    , m_uris(std::move(uris))
{}

QUrl RestQuentaOneApi::getAuthorizationUri()
{
    return m_caller->getAuthorizationUri();
}

bool RestQuentaOneApi::isPendingSignInLink(QString link) const
{
    return m_caller->isPendingSignInLink(std::move(link));
}

// Not a coroutine itself: the caller's task is handed on as it is, so its errors reach whoever
// awaits it.
QCoro::Task<> RestQuentaOneApi::extractAuthCodeAndLogin(QString link)
{
    return m_caller->extractAuthCodeAndLogin(std::move(link));
}

domain::OAuthTokens RestQuentaOneApi::getAccessAndRefreshToken()
{
    return m_caller->getAccessAndRefreshToken();
}

QCoro::Task<> RestQuentaOneApi::createClientWithoutTokens()
{
    return m_caller->createClientWithoutTokens();
}

QCoro::Task<> RestQuentaOneApi::createClientWithTokens(domain::OAuthTokens tokens)
{
    return m_caller->createClientWithTokens(std::move(tokens));
}

QCoro::Task<std::optional<domain::QvOneUserDetails>> RestQuentaOneApi::getUserStatus()
{
    std::shared_ptr<OAuth2Caller> caller = m_caller;
    try {
        auto requesting = caller->request(RequestType::get, m_uris.userStatus());
        const QvResponse response = co_await requesting;
        // A 403 ends here as none like any other status; pingQvOnePortal is the method that tells
        // a refused sign-in apart.
        if (response.statusCode != 200) {
            log(u"OAuth2 Client: Invalid request."_s, core::LogLevel::info);
            co_return std::nullopt;
        }
        const dto::Json json = dto::Json::parse(response.body.toStdString());
        const dto::RestUserStatus status = dto::RestUserStatus::fromJson(json);
        if (!status.user()) {
            throw std::runtime_error("the user status names no user");
        }
        co_return domain::QvOneUserDetails{status.user()->firstname(), status.user()->lastname(),
                                           status.user()->email()};
    } catch (...) {
        // Takes every exception, the one above and a body that does not parse included, which is
        // how this method keeps its promise never to fail.
        log(u"OAuth2 Client: No connection to QuentaONE."_s, core::LogLevel::info);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> RestQuentaOneApi::pingQvOnePortal()
{
    std::shared_ptr<OAuth2Caller> caller = m_caller;
    int status = 0;
    try {
        auto requesting = caller->request(RequestType::get, m_uris.userStatus());
        const QvResponse response = co_await requesting;
        status = response.statusCode;
    } catch (const std::exception &error) {
        log(u"OAuth2 Client: No connection to QuentaONE. Exception: "_s
                + QString::fromUtf8(error.what()),
            core::LogLevel::info);
        co_return false;
    }
    // Thrown outside the try block, so that the handler above cannot turn the refusal into a plain
    // false. Of the other statuses, 200 gives true and 500, for one, gives false.
    if (status == 403) {
        throw domain::QvOneException(domain::QvOneError::reLoginNecessary);
    }
    co_return status == 200;
}

QCoro::Task<> RestQuentaOneApi::logout()
{
    std::shared_ptr<OAuth2Caller> caller = m_caller;
    try {
        // The request goes out through the client, so deleteClient() has to wait until it has
        // ended, on both paths.
        auto requesting = caller->request(RequestType::get, m_uris.logoutEndpoint());
        co_await requesting;
    } catch (const std::exception &error) {
        log(u"OAuth2 RestCaller Error: "_s + QString::fromUtf8(error.what()),
            core::LogLevel::exception);
        // Dropped before the error moves on, so a sign-out that never reached the account service
        // still leaves no client behind.
        caller->deleteClient();
        throw;
    }
    caller->deleteClient();
}

void RestQuentaOneApi::clearConfig()
{
    m_caller->deleteClient();
}

QUrl RestQuentaOneApi::portalUri() const
{
    return QUrl(m_uris.getPortal());
}

QCoro::Task<std::optional<QString>>
RestQuentaOneApi::getFirmwareVersion(domain::FirmwareEdition edition)
{
    const QString address = m_uris.remoteFirmwareVersion(edition);
    // An edition without a path segment has an empty address. The exception is kept in the task
    // and appears when that is awaited, not at the call.
    if (address.isEmpty()) {
        throw std::invalid_argument("The portal offers no firmware of an unknown edition");
    }
    std::shared_ptr<OAuth2Caller> caller = m_caller;
    auto requesting = caller->request(RequestType::get, address);
    const QvResponse response = co_await requesting;
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const dto::RestFirmwareVersion version =
        dto::RestFirmwareVersion::fromAnswer(dto::Json::parse(response.body.toStdString()));
    co_return version.version;
}

QCoro::Task<> RestQuentaOneApi::downloadFirmware(domain::FirmwareEdition edition,
                                                 QString targetFile, DownloadCallbacks callbacks)
{
    const QString address = m_uris.remoteFirmwareDownload(edition);
    if (address.isEmpty()) {
        throw std::invalid_argument("The portal offers no firmware of an unknown edition");
    }
    std::shared_ptr<OAuth2Caller> caller = m_caller;
    auto onError = callbacks.onError;
    auto downloading = caller->downloadFromEndPoint(address, targetFile,
                                                    {.onDone = callbacks.onDone,
                                                     .onProgress = callbacks.onProgress,
                                                     .onFailure = [onError](QString) {
                                                         // The failure text stops here, since onError takes
                                                         // no argument. The lambda holds its own copy of
                                                         // onError, and one that was not set is skipped
                                                         // instead of called.
                                                         if (onError) {
                                                             onError();
                                                         }
                                                     }});
    co_await downloading;
}

QCoro::Task<> RestQuentaOneApi::cancelCurrentDownload()
{
    return m_caller->cancelCurrentDownload();
}

} // namespace orbilume::infrastructure
