/*
 * Probes a host with a TLS handshake to learn whether its certificate needs the user's trust.
 * Socket signals and a timeout race to complete one shared result, and the first one wins. The
 * coroutine waits for it and then asks the trust store, under the same normalized host that is
 * later used for trusting.
 */
#include "tls_gateway_certificate_check.h"

#include "core/completer.h"
#include "domain/orbilume_system/credentials.h"

#include <QSslSocket>

namespace orbilume::infrastructure {

namespace {

// The socket may be released while one of its own signals is being delivered, so its destruction
// is left to the event loop.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

TlsGatewayCertificateCheck::TlsGatewayCertificateCheck(std::shared_ptr<CertificateTrustStore> trust,
                                                       core::Clock &clock, quint16 port)
    : m_trust(std::move(trust))
    , m_clock(clock)
    , m_port(port)
{}

QCoro::Task<std::optional<domain::GatewayCertificate>>
TlsGatewayCertificateCheck::untrustedCertificate(QString address)
{
    // An invalid address gives no certificate and opens no connection.
    if (domain::IP::isIPValid(address) != domain::InputErrorReason::none) {
        co_return std::nullopt;
    }
    // The host as the REST caller names it, which keys the trust store.
    const QString host = domain::IP(address).normalized();
    auto alive = m_lifetime.token();

    // The refused certificate's digest; empty when it passed or nothing came.
    auto done = std::make_shared<core::Completer<QByteArray>>();
    const std::unique_ptr<QSslSocket, DeleteLater> socket(new QSslSocket);
    QSslSocket *probe = socket.get();
    // The digest is taken before `abort` drops the connection. The handlers share ownership of
    // `done`, so a late signal still finds it.
    QObject::connect(probe, &QSslSocket::sslErrors, probe, [probe, done](const QList<QSslError> &) {
        if (!done->isCompleted()) {
            done->complete(probe->peerCertificate().digest(QCryptographicHash::Sha256));
        }
        probe->abort();
    });
    QObject::connect(probe, &QSslSocket::encrypted, probe, [probe, done] {
        if (!done->isCompleted()) {
            done->complete(QByteArray());
        }
        probe->abort();
    });
    // An unreachable host ends with the same empty digest as an accepted certificate, so the
    // caller gets no certificate in either case.
    QObject::connect(probe, &QSslSocket::errorOccurred, probe,
                     [done](QAbstractSocket::SocketError) {
                         if (!done->isCompleted()) {
                             done->complete(QByteArray());
                         }
                     });
    core::Timer timeout = m_clock.startTimer(kTimeout, [done] {
        if (!done->isCompleted()) {
            done->complete(QByteArray());
        }
    });
    probe->connectToHostEncrypted(host, m_port);

    auto waiting = done->wait();
    const QByteArray digest = co_await waiting;
    // The wait suspends the coroutine, so the lifetime token is checked before a member is used
    // again.
    alive.ensure();
    if (digest.isEmpty() || m_trust->isTrusted(host, digest)) {
        co_return std::nullopt;
    }
    co_return domain::GatewayCertificate{host, digest};
}

void TlsGatewayCertificateCheck::trust(domain::GatewayCertificate certificate)
{
    m_trust->trust(certificate.host, certificate.sha256);
}

} // namespace orbilume::infrastructure
