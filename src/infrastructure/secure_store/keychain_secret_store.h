#pragma once

#include "secret_store.h"

#include "core/lifetime.h"

namespace orbilume::infrastructure {

/// The secret store of the desktop (Secret Service, KWallet, the macOS
/// keychain or the Windows credential store) through QtKeychain. It never
/// falls back to a plain-text file: without a secret service every
/// operation fails with `SecretStoreError`.
class KeychainSecretStore : public SecretStore
{
public:
    /// `service` groups the program's entries in the store.
    explicit KeychainSecretStore(QString service = QStringLiteral("orbilume"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    bool isPersistent() const override { return true; }

private:
    QString m_service;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
