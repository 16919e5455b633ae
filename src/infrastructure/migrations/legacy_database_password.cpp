/*
 * Awaits one lookup in the secret store and takes the delivered password only when that yields no
 * value, not when it throws.
 */
#include "legacy_database_password.h"

#include "infrastructure/secure_store/secret_store.h"

namespace orbilume::infrastructure {

QCoro::Task<QString> readLegacyDatabasePassword(std::shared_ptr<SecretStore> store)
{
    auto reading = store->read(legacyDatabasePasswordKey());
    const std::optional<QString> stored = co_await reading;
    co_return stored.value_or(legacyDatabaseFactoryPassword());
}

} // namespace orbilume::infrastructure
