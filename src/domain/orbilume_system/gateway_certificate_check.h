#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace orbilume::domain {

/// A gateway's TLS certificate that the platform's verification refuses:
/// the gateway's host and the SHA-256 digest of the certificate.
struct GatewayCertificate
{
    QString host;
    QByteArray sha256;

    /// The digest as colon-separated upper-case hex pairs ("AB:01:...").
    QString fingerprint() const;

    bool operator==(const GatewayCertificate &) const = default;
};

/// Whether a gateway's certificate fails verification, and trusting it for
/// that one host once the user has compared its fingerprint.
class GatewayCertificateCheck
{
public:
    virtual ~GatewayCertificateCheck() = default;

    /// The certificate the gateway at `address` presents when the platform
    /// refuses it and the user has not trusted it for that host; nothing when
    /// it passes, is trusted, or the gateway does not answer.
    virtual QCoro::Task<std::optional<GatewayCertificate>>
    untrustedCertificate(QString address) = 0;
    /// From now on the certificate passes for its host (and only there).
    virtual void trust(GatewayCertificate certificate) = 0;
};

} // namespace orbilume::domain
