#pragma once

#include "secret_store.h"

#include <map>

namespace orbilume::infrastructure {

/// The secret store of a desktop without a Secret Service: the entries live
/// in memory for the run of the program and are never written to a file.
class MemorySecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const auto found = m_entries.find(key);
        co_return found == m_entries.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        m_entries[key] = value;
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        m_entries.erase(key);
        co_return;
    }
    bool isPersistent() const override { return false; }

private:
    std::map<QString, QString> m_entries;
};

} // namespace orbilume::infrastructure
