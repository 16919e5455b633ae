#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace orbilume::infrastructure {

/// A failure of the platform's secret store; the message never holds a
/// stored value.
class SecretStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Texts kept under keys in the platform's secret store.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    /// Nothing when the key is missing; other failures throw `SecretStoreError`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    /// Removing a missing key succeeds.
    virtual QCoro::Task<> remove(QString key) = 0;
    /// Whether the entries outlive the program's run (a desktop keychain),
    /// or live in memory only.
    virtual bool isPersistent() const = 0;
};

} // namespace orbilume::infrastructure
