/*
 * Chooses a secret store by trying the keychain, and registers the credentials service over
 * whichever store it is given. The choice is a coroutine because the trial read has to be awaited,
 * so it must finish before its result can be registered.
 */
#include "secure_store_module.h"

#include "core/qv_logger.h"
#include "core/service_registry.h"
#include "domain/stored_credentials/secure_storage.h"
#include "infrastructure/secure_store/keychain_secret_store.h"
#include "infrastructure/secure_store/memory_secret_store.h"
#include "infrastructure/secure_store/qv_stored_credentials.h"

namespace orbilume::app {

QCoro::Task<std::shared_ptr<infrastructure::SecretStore>>
chooseSecretStore(std::shared_ptr<infrastructure::SecretStore> preferred)
{
    if (preferred) {
        co_return preferred;
    }
    auto keychain = std::make_shared<infrastructure::KeychainSecretStore>();
    bool answers = true;
    try {
        // Only whether this read throws counts; the value is dropped. An exception other than
        // SecretStoreError is not taken as "no answer" and reaches the awaiting caller.
        auto probing = keychain->read(QStringLiteral("secret-service-probe"));
        co_await probing;
    } catch (const infrastructure::SecretStoreError &) {
        answers = false;
    }
    if (answers) {
        co_return keychain;
    }
    core::QvLogger::instance().logData(
        QStringLiteral("No secret service answers: remembered passwords stay in memory"),
        core::LogLevel::warning);
    co_return std::make_shared<infrastructure::MemorySecretStore>();
}

void registerSecureStoreModule(core::ServiceRegistry &registry,
                               std::shared_ptr<infrastructure::SecretStore> store)
{
    // The lambda's copy of the pointer keeps the store alive until the service is first built.
    registry.registerLazySingleton<domain::SecureStorage>([store](core::ServiceRegistry &) {
        return std::make_shared<infrastructure::QvStoredCredentials>(store);
    });
}

} // namespace orbilume::app
