#pragma once

#include "certificate_trust_store.h"

#include "core/clock.h"
#include "core/lifetime.h"
#include "domain/orbilume_system/gateway_certificate_check.h"

#include <memory>

namespace orbilume::infrastructure {

/// Opens a TLS connection to the gateway's REST port and reports the
/// certificate when the platform refuses it and the trust store does not
/// hold it for that host. Trusting stores the fingerprint in the same trust
/// store the REST caller consults.
class TlsGatewayCertificateCheck final : public domain::GatewayCertificateCheck
{
public:
    /// How long the gateway may take for its certificate.
    static constexpr core::Milliseconds kTimeout{10000};

    /// `clock` outlives the check.
    TlsGatewayCertificateCheck(std::shared_ptr<CertificateTrustStore> trust, core::Clock &clock,
                               quint16 port = 8443);

    QCoro::Task<std::optional<domain::GatewayCertificate>>
    untrustedCertificate(QString address) override;
    void trust(domain::GatewayCertificate certificate) override;

private:
    std::shared_ptr<CertificateTrustStore> m_trust;
    core::Clock &m_clock;
    quint16 m_port;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
