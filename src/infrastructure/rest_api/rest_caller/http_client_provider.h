#pragma once

#include "certificate_trust_store.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace orbilume::infrastructure {

/// The settings of one HTTPS client.
struct HttpClientSettings
{
    /// The host the user connected to: the only one whose certificate may
    /// pass by the user's explicit trust when the platform refuses it.
    QString gatewayHost;
    /// How long a kept-alive connection may idle before it is closed.
    std::chrono::seconds idleTimeout{15};
};

/// One HTTPS client: a connection pool without proxy, without redirects and
/// without HTTP/2, with transparent gzip decoding and the certificate check.
class HttpClient
{
public:
    HttpClient(HttpClientSettings settings, std::shared_ptr<CertificateTrustStore> trust);
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    /// Starts a request. The caller deletes the reply, outside its signals,
    /// before it releases the client. Unless `resendable`, the HTTP stack
    /// cannot send the request a second time on its own (it does so when a
    /// kept-alive connection closes before any answer byte): that try then
    /// fails with `QNetworkReply::ContentReSendError`.
    QNetworkReply *send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                        const QByteArray &contentType, bool resendable = true);
    /// Starts a write whose body is read from `body` as it goes out (its
    /// size is the Content-Length); the reply owns the body. Such a request
    /// is never resent by the HTTP stack unless the body can be reset.
    QNetworkReply *send(const QByteArray &method, const QUrl &url, std::unique_ptr<QIODevice> body,
                        const QByteArray &contentType);

    const HttpClientSettings &settings() const { return m_settings; }

    /// Whether this client lets a certificate the platform refused pass for
    /// `peerHost` (by the rule below, with its own gateway host and trust).
    /// Other TLS clients of the gateway (the event socket) ask the same.
    bool acceptsRefusedCertificate(const QString &peerHost, const QByteArray &sha256) const
    {
        return acceptsRefusedCertificate(m_trust.get(), m_settings.gatewayHost, peerHost, sha256);
    }

    /// Whether a certificate the platform refused may pass: only for the
    /// gateway host, and only when its SHA-256 fingerprint was trusted for it.
    static bool acceptsRefusedCertificate(const CertificateTrustStore *trust,
                                          const QString &gatewayHost, const QString &peerHost,
                                          const QByteArray &sha256);

private:
    QNetworkRequest request(const QUrl &url, const QByteArray &contentType,
                            qint64 contentLength) const;
    /// Lets a certificate the platform refused pass by the rule below.
    void watchCertificate(QNetworkReply *reply) const;

    HttpClientSettings m_settings;
    std::shared_ptr<CertificateTrustStore> m_trust;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

/// Makes the HTTPS clients of the REST caller.
class HttpClientProvider
{
public:
    explicit HttpClientProvider(std::shared_ptr<CertificateTrustStore> trust);

    /// The gateway client. Its connection time-out is the first try time-out
    /// of the REST caller, which bounds the opening of every request.
    std::shared_ptr<HttpClient> createHttpClient(const QString &gatewayHost) const;
    /// The client of file download and backup upload.
    std::shared_ptr<HttpClient> createDownloadClient(const QString &gatewayHost) const;

private:
    std::shared_ptr<CertificateTrustStore> m_trust;
};

} // namespace orbilume::infrastructure
