#include "certificate_trust_store.h"

namespace orbilume::infrastructure {

PreferencesCertificateTrustStore::PreferencesCertificateTrustStore(
    std::shared_ptr<core::SharedPreferencesStore> store)
    : m_store(std::move(store))
{}

QString PreferencesCertificateTrustStore::keyFor(const QString &host)
{
    return QStringLiteral("trustedGatewayCertificate.") + host;
}

bool PreferencesCertificateTrustStore::isTrusted(const QString &host,
                                                 const QByteArray &sha256) const
{
    if (host.isEmpty() || sha256.isEmpty()) {
        return false;
    }
    const auto stored = m_store->getString(keyFor(host));
    return stored && !stored->isEmpty() && *stored == QString::fromLatin1(sha256.toHex());
}

void PreferencesCertificateTrustStore::trust(const QString &host, const QByteArray &sha256)
{
    m_store->setString(keyFor(host), QString::fromLatin1(sha256.toHex()));
}

void PreferencesCertificateTrustStore::forget(const QString &host)
{
    m_store->setString(keyFor(host), QString());
}

} // namespace orbilume::infrastructure
