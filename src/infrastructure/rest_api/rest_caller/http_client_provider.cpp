/*
 * Sends HTTPS requests through clients that each own a network manager, and so a connection pool.
 * Both `send` overloads build their headers in `request` and hook the certificate check to the new
 * reply before handing it back, so the check is in place when the event loop first reports a TLS
 * error. The trust store is shared by the clients of one provider and is asked only about
 * certificates the platform refused.
 */
#include "http_client_provider.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

#include <algorithm>

namespace orbilume::infrastructure {

namespace {

// Addresses are compared by value, so `::1` matches `0:0:0:0:0:0:0:1`. A name against an address
// falls through to the text comparison and differs, as nothing is resolved. Two empty strings
// compare equal.
bool sameHost(const QString &a, const QString &b)
{
    const QHostAddress first(a);
    const QHostAddress second(b);
    if (!first.isNull() && !second.isNull()) {
        return first.isEqual(second);
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// The body of a request that is not a GET. Giving the body as a device
/// (rather than as bytes, which Qt wraps in a buffer it can always rewind)
/// decides whether the HTTP stack may rewind it for a resend.
class RequestBody final : public QIODevice
{
public:
    RequestBody(QByteArray bytes, bool resendable)
        : m_bytes(std::move(bytes))
        , m_resendable(resendable)
    {
        open(QIODevice::ReadOnly);
    }

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return m_resendable && QIODevice::reset(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With 10 bytes, `pos()` at 6 and room for 8, this gives min(8, 4) = 4 bytes; at the end
        // it gives 0.
        const qint64 count = std::min(maxSize, m_bytes.size() - pos());
        std::copy_n(m_bytes.constData() + pos(), count, data);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_resendable;
};

} // namespace

HttpClient::HttpClient(HttpClientSettings settings, std::shared_ptr<CertificateTrustStore> trust)
    : m_settings(std::move(settings))
    , m_trust(std::move(trust))
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The gateway is on the local network; a system proxy must not see it.
    m_manager->setProxy(QNetworkProxy::NoProxy);
    // A 3xx status reaches the caller as an ordinary answer, so no body or header follows a
    // redirect to another host.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient() = default;

bool HttpClient::acceptsRefusedCertificate(const CertificateTrustStore *trust,
                                           const QString &gatewayHost, const QString &peerHost,
                                           const QByteArray &sha256)
{
    // The empty check matters because `sameHost` calls two empty hosts equal. The store is asked
    // with the configured spelling of the host, not the peer's.
    return trust != nullptr && !gatewayHost.isEmpty() && sameHost(gatewayHost, peerHost)
           && trust->isTrusted(gatewayHost, sha256);
}

QNetworkRequest HttpClient::request(const QUrl &url, const QByteArray &contentType,
                                    qint64 contentLength) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         static_cast<int>(m_settings.idleTimeout.count()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setHeader(QNetworkRequest::ContentLengthHeader, contentLength);
    return request;
}

QNetworkReply *HttpClient::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const QByteArray &contentType, bool resendable)
{
    if (method == "GET") {
        QNetworkReply *reply = m_manager->get(request(url, contentType, body.size()));
        watchCertificate(reply);
        return reply;
    }
    // `RequestBody` shares the bytes by reference count, so the caller's array may go away while
    // the request runs.
    return send(method, url, std::make_unique<RequestBody>(body, resendable), contentType);
}

QNetworkReply *HttpClient::send(const QByteArray &method, const QUrl &url,
                                std::unique_ptr<QIODevice> body, const QByteArray &contentType)
{
    QNetworkReply *reply =
        m_manager->sendCustomRequest(request(url, contentType, body->size()), method, body.get());
    // Qt goes on reading the device after the call returns, so it must live as long as the reply.
    // Ownership moves only now: until the reply exists, the `unique_ptr` frees the body.
    body.release()->setParent(reply);
    watchCertificate(reply);
    return reply;
}

void HttpClient::watchCertificate(QNetworkReply *reply) const
{
    // Held weakly, so a running reply does not prolong the store's life; once the store is gone,
    // `lock()` gives null and the certificate stays refused.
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
                             // This must happen during the signal: when the handler returns
                             // without it, Qt ends the handshake and the reply fails.
                             reply->ignoreSslErrors(errors);
                         }
                     });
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
    // Same settings as the gateway client but a pool of its own, so long transfers do not occupy
    // that client's connections.
    return std::make_shared<HttpClient>(HttpClientSettings{gatewayHost}, m_trust);
}

} // namespace orbilume::infrastructure
