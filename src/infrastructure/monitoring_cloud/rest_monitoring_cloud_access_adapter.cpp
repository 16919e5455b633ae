/*
 * Reads, activates and deactivates a gateway's cloud monitoring in coroutines that talk to the
 * gateway, the portal and the monitoring cloud. Activation looks at the current state first: an
 * inactive gateway is just switched on again, while an unregistered one goes through
 * registerOrbiLume, which exchanges the portal token, registers at the cloud and writes the
 * credentials into the gateway. Failed requests are reported as a MonitoringState. A method that
 * uses its members after a co_await takes a lifetime token beforehand and calls ensure() on
 * resuming, before it touches them.
 */
#include "rest_monitoring_cloud_access_adapter.h"

#include "json_helper.h"

#include "core/qv_logger.h"
#include "infrastructure/cloud_portal/cloud_http_client.h"
#include "infrastructure/cloud_portal/oauth2_caller.h"
#include "infrastructure/rest_api/rest_caller/i_rest_caller.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::MonitoringState;

const QString kCloudSettings = u"rest/system/cloud"_s;
const QString kService = u"quenta-cloud-business-service"_s;

void logException(const QString &message)
{
    core::QvLogger::instance().logData(message, core::LogLevel::exception);
}

/// The host name of a host setting ("name" or "name:port").
QString hostNameOf(const QString &host)
{
    // The scheme is there only so that QUrl can tell host and port apart: "name:8443" gives
    // "name". A setting that QUrl cannot read is returned unchanged.
    const QUrl url(u"https://"_s + host);
    return url.isValid() && !url.host().isEmpty() ? url.host() : host;
}

QString describe(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

// m_factory is built from the member m_cloudHost, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so the class has to declare
// m_cloudHost ahead of m_factory.
RestMonitoringCloudAccessAdapter::RestMonitoringCloudAccessAdapter(
    std::shared_ptr<OAuth2Caller> portal, std::shared_ptr<IRestCaller> gateway,
    std::shared_ptr<TokenHandler> tokens, std::shared_ptr<CloudHttpClient> cloud, QString cloudHost)
    : m_portal(std::move(portal))
    , m_gateway(std::move(gateway))
    , m_tokens(std::move(tokens))
    , m_cloud(std::move(cloud))
    , m_cloudHost(std::move(cloudHost))
    , m_factory(hostNameOf(m_cloudHost))
{}

QString RestMonitoringCloudAccessAdapter::createTokenExchangeUri() const
{
    return u"https://"_s + m_cloudHost + u"/api/"_s + kService + u"/token/exchange"_s;
}

QString RestMonitoringCloudAccessAdapter::createRegisterMonitoringCloudUri(
    const QString &serialNumber) const
{
    // The encoding keeps the serial number within one path segment: "12/3" goes in as "12%2F3".
    return u"https://"_s + m_cloudHost + u"/api/"_s + kService + u"/orbilume/"_s
           + QString::fromLatin1(QUrl::toPercentEncoding(serialNumber)) + u"/register"_s;
}

QCoro::Task<MonitoringState>
RestMonitoringCloudAccessAdapter::getCurrentMonitoringState(bool doConnectionCheck)
{
    auto alive = m_lifetime.token();
    try {
        auto reading = checkedState(doConnectionCheck);
        const MonitoringState state = co_await reading;
        co_return state;
    } catch (const core::ObjectReleasedError &) {
        // This handler must stay ahead of the one for std::exception, which would report a
        // released object as an unreachable cloud.
        throw;
    } catch (const std::exception &) {
        // The request may have failed after the object was released; that has to surface as such,
        // not as a logged connection error.
        alive.ensure();
        logException(u"Error: Monitoring Cloud is not reachable from OrbiLume"_s);
        co_return MonitoringState::error;
    }
}

QCoro::Task<MonitoringState> RestMonitoringCloudAccessAdapter::checkedState(bool doConnectionCheck)
{
    auto alive = m_lifetime.token();
    if (doConnectionCheck) {
        // The gateway answers 500 when it cannot reach the cloud: an
        // expected answer, not a failing session.
        RequestOptions options;
        options.codesIgnoredByMonitoring = {500};
        auto checking = m_gateway->request(
            RequestType::post, kCloudSettings + u"?checkConnectionState"_s, std::move(options));
        const QvResponse check = co_await checking;
        alive.ensure();
        // Ignoring the 500 concerns only the session's monitoring. For the state it counts like
        // every other answer but 200: the result is an error and the settings are not read.
        if (check.statusCode != 200) {
            co_return MonitoringState::error;
        }
    }
    auto reading = m_gateway->request(RequestType::get, kCloudSettings);
    const QvResponse response = co_await reading;
    alive.ensure();
    if (response.statusCode != 200) {
        co_return MonitoringState::error;
    }
    const auto settings = json_helper::getConnectivityStateToCloud(response.body);
    if (!settings) {
        co_return MonitoringState::error;
    }
    co_return m_factory.fromConnectivityResponse(*settings);
}

// `body` is taken by value so that it lives in the coroutine's own frame. An answer other than 200
// gives false, but an exception from the request passes through, which is why the callers in this
// class wrap the call in a try block.
QCoro::Task<bool> RestMonitoringCloudAccessAdapter::putCloudSettings(QString body)
{
    auto alive = m_lifetime.token();
    RequestOptions options;
    options.body = std::move(body);
    auto writing = m_gateway->request(RequestType::put, kCloudSettings, std::move(options));
    const QvResponse response = co_await writing;
    alive.ensure();
    co_return response.statusCode == 200;
}

QCoro::Task<MonitoringState>
RestMonitoringCloudAccessAdapter::activateMonitoring(QString hostname, QString serialNumber)
{
    auto alive = m_lifetime.token();
    auto readingTokens = m_tokens->getQvOneTokens();
    const std::optional<domain::OAuthTokens> tokens = co_await readingTokens;
    alive.ensure();
    if (!tokens) {
        co_return MonitoringState::error;
    }
    // The portal client needs the tokens before the exchange that registerOrbiLume may start,
    // since exchangeToken sends its request through it.
    auto restoring = m_portal->createClientWithTokens(*tokens);
    co_await restoring;
    alive.ensure();

    // Asks with the connection check, so a gateway that cannot reach the cloud ends as an error
    // here, before anything is written to it.
    auto checking = getCurrentMonitoringState(true);
    const MonitoringState state = co_await checking;
    alive.ensure();
    if (state == MonitoringState::monitoringInactive) {
        try {
            // The gateway already has the cloud's address in this state, so the body with the
            // single switch is enough and no new registration is made.
            auto reactivating = putCloudSettings(json_helper::createReactivationBodyForOrbiLume());
            const bool taken = co_await reactivating;
            co_return taken ? MonitoringState::monitoringActive : MonitoringState::error;
        } catch (const core::ObjectReleasedError &) {
            throw;
        } catch (const std::exception &) {
            logException(u"Error: Reactivate Monitoring Cloud failed"_s);
            co_return MonitoringState::error;
        }
    }
    if (state == MonitoringState::orbilumeNotRegistered) {
        auto registering = registerOrbiLume(hostname, serialNumber);
        co_return co_await registering;
    }
    co_return MonitoringState::error;
}

QCoro::Task<MonitoringState>
RestMonitoringCloudAccessAdapter::registerOrbiLume(QString hostname, QString serialNumber)
{
    auto alive = m_lifetime.token();
    try {
        const QString address = createRegisterMonitoringCloudUri(serialNumber);
        auto readingTokens = m_tokens->getQvOneTokens();
        const std::optional<domain::OAuthTokens> tokens = co_await readingTokens;
        alive.ensure();
        std::optional<QString> exchanged;
        if (tokens) {
            auto exchanging = exchangeToken(tokens->accessToken);
            exchanged = co_await exchanging;
            alive.ensure();
        }
        if (!exchanged) {
            // Leads to the handler below, so that missing tokens and a failed exchange are logged
            // and reported in the same way.
            throw std::runtime_error("no monitoring-cloud token");
        }
        // Saving comes before the registration request, so it takes place even when the cloud then
        // refuses the gateway.
        auto saving = m_tokens->saveMonitoringCloudToken(*exchanged);
        co_await saving;
        alive.ensure();

        CloudRequest request{.method = "POST", .url = QUrl(address)};
        request.setHeader("Content-Type", "application/json");
        // The cloud is called with the exchanged token, not with the portal's, and through a
        // client of its own, so the header is set by hand.
        request.setHeader("Authorization", "Bearer " + exchanged->toUtf8());
        request.body = json_helper::createJsonBody(hostname).toUtf8();
        auto sending = m_cloud->send(std::move(request));
        const CloudAnswer answer = co_await sending;
        alive.ensure();
        if (answer.status == 200) {
            auto activating =
                sendCloudActivationDataToOrbiLume(QString::fromUtf8(answer.body), serialNumber);
            co_return co_await activating;
        }
        // 409 means that the cloud knows this gateway already. No password is read from such an
        // answer, and the gateway's settings stay as they are.
        co_return answer.status == 409 ? MonitoringState::orbilumeAlreadyRegistered
                                       : MonitoringState::error;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &) {
        logException(u"Error: Registration of OrbiLume with name: "_s + hostname
                     + u" and address: "_s + serialNumber + u" failed"_s);
        co_return MonitoringState::error;
    }
}

QCoro::Task<std::optional<QString>>
RestMonitoringCloudAccessAdapter::exchangeToken(QString portalAccessToken)
{
    auto alive = m_lifetime.token();
    try {
        // The portal client puts its own, possibly renewed, token in the
        // header's place.
        auto requesting =
            m_portal->request(RequestType::get, createTokenExchangeUri(), {},
                              json_helper::createAccessTokenHeader(portalAccessToken));
        const QvResponse response = co_await requesting;
        alive.ensure();
        // A refusal gives an empty result, and so does an answer without a text "access_token", by
        // way of the exception handler. The caller need not tell them apart.
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        co_return json_helper::getExchangedAccessTokenFromJson(response.body);
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        logException(u"Token exchange failed "_s + describe(error));
        co_return std::nullopt;
    }
}

QCoro::Task<MonitoringState>
RestMonitoringCloudAccessAdapter::sendCloudActivationDataToOrbiLume(QString answer,
                                                                    QString serialNumber)
{
    try {
        // The cloud's answer supplies the password, and the serial number serves as the user name.
        // The address goes without its port because the body has a port of its own. m_cloudHost is
        // read before the first co_await and no member after it, so no lifetime token is needed.
        const QString body = json_helper::createJsonBodyForOrbiLume(
            hostNameOf(m_cloudHost), json_helper::decodePassword(answer), serialNumber);
        auto writing = putCloudSettings(body);
        const bool taken = co_await writing;
        co_return taken ? MonitoringState::monitoringActive : MonitoringState::error;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        logException(u"Send activation data to OrbiLume failed: "_s + describe(error));
        co_return MonitoringState::error;
    }
}

QCoro::Task<MonitoringState> RestMonitoringCloudAccessAdapter::deactivateMonitoring()
{
    auto alive = m_lifetime.token();
    // Asks without the connection check, so monitoring can be switched off even while the gateway
    // cannot reach the cloud.
    auto reading = getCurrentMonitoringState(false);
    const MonitoringState state = co_await reading;
    alive.ensure();
    if (state != MonitoringState::monitoringActive) {
        co_return MonitoringState::error;
    }
    try {
        auto writing = putCloudSettings(json_helper::createDeactivationBodyForOrbiLume());
        const bool taken = co_await writing;
        // A refused write reports monitoringActive, not an error: the gateway was active just
        // before, and the change was not taken. The exception handler below answers the same.
        co_return taken ? MonitoringState::monitoringInactive : MonitoringState::monitoringActive;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &) {
        logException(u"Error: Deactivation of OrbiLume with failed"_s);
        co_return MonitoringState::monitoringActive;
    }
}

} // namespace orbilume::infrastructure
