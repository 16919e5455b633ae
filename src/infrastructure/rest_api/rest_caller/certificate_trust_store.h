#pragma once

#include "core/shared_preferences_store.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace orbilume::infrastructure {

/// The gateway certificates the user has trusted although the platform's
/// verification refuses them (a gateway's certificate is self-signed): one
/// SHA-256 fingerprint per gateway host.
class CertificateTrustStore
{
public:
    virtual ~CertificateTrustStore() = default;
    /// True when `sha256` (raw digest bytes) was trusted for `host`.
    virtual bool isTrusted(const QString &host, const QByteArray &sha256) const = 0;
    /// Trusts the certificate with this fingerprint for `host`, replacing an
    /// earlier one.
    virtual void trust(const QString &host, const QByteArray &sha256) = 0;
    virtual void forget(const QString &host) = 0;
};

/// Keeps the trusted fingerprints in the preferences, so that a gateway is
/// asked about only once.
class PreferencesCertificateTrustStore final : public CertificateTrustStore
{
public:
    explicit PreferencesCertificateTrustStore(std::shared_ptr<core::SharedPreferencesStore> store);

    bool isTrusted(const QString &host, const QByteArray &sha256) const override;
    void trust(const QString &host, const QByteArray &sha256) override;
    void forget(const QString &host) override;

    static QString keyFor(const QString &host);

private:
    std::shared_ptr<core::SharedPreferencesStore> m_store;
};

} // namespace orbilume::infrastructure
