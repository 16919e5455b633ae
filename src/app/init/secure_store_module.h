#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::infrastructure {
class SecretStore;
}

namespace orbilume::app {

/// `preferred` when given; else the desktop's Secret Service when it
/// answers a read, else a store in memory (never a plain file).
QCoro::Task<std::shared_ptr<infrastructure::SecretStore>>
chooseSecretStore(std::shared_ptr<infrastructure::SecretStore> preferred);

/// The secure store (`SecureStorage`, the credentials and tokens kept as
/// JSON records) over `store`.
void registerSecureStoreModule(core::ServiceRegistry &registry,
                               std::shared_ptr<infrastructure::SecretStore> store);

} // namespace orbilume::app
