#include "http_client_provider.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace orbilume::infrastructure {

namespace {

bool sameHost(const QString &a, const QString &b)
{
    const QHostAddress first(a);
    const QHostAddress second(b);
    if (!first.isNull() && !second.isNull()) {
        return first.isEqual(second);
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

HttpClient::HttpClient(HttpClientSettings settings, std::shared_ptr<CertificateTrustStore> trust)
    : m_settings(std::move(settings))
    , m_trust(std::move(trust))
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The gateway is on the local network; a system proxy must not see it.
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

bool HttpClient::acceptsRefusedCertificate(const CertificateTrustStore *trust,
                                           const QString &gatewayHost, const QString &peerHost,
                                           const QByteArray &sha256)
{
    return trust != nullptr && !gatewayHost.isEmpty() && sameHost(gatewayHost, peerHost)
           && trust->isTrusted(gatewayHost, sha256);
}

QNetworkReply *HttpClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const QByteArray &contentType)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         static_cast<int>(m_settings.idleTimeout.count()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());

    QNetworkReply *reply = method == "GET" ? m_manager->get(request)
                                           : m_manager->sendCustomRequest(request, method, body);
    const std::weak_ptr<CertificateTrustStore> trust = m_trust;
    const QString gatewayHost = m_settings.gatewayHost;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, trust, gatewayHost](const QList<QSslError> &errors) {
                         const QByteArray fingerprint =
                             reply->sslConfiguration().peerCertificate().digest(
                                 QCryptographicHash::Sha256);
                         const auto store = trust.lock();
                         if (acceptsRefusedCertificate(store.get(), gatewayHost,
                                                       reply->url().host(), fingerprint)) {
                             reply->ignoreSslErrors(errors);
                         }
                     });
    return reply;
}

HttpClientProvider::HttpClientProvider(std::shared_ptr<CertificateTrustStore> trust)
    : m_trust(std::move(trust))
{}

std::shared_ptr<HttpClient> HttpClientProvider::createHttpClient(const QString &gatewayHost) const
{
    return std::make_shared<HttpClient>(HttpClientSettings{gatewayHost}, m_trust);
}

std::shared_ptr<HttpClient>
HttpClientProvider::createDownloadClient(const QString &gatewayHost) const
{
    return std::make_shared<HttpClient>(HttpClientSettings{gatewayHost}, m_trust);
}

} // namespace orbilume::infrastructure
