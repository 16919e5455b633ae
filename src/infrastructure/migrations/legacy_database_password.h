#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace orbilume::infrastructure {

class SecretStore;

/// The key under which an installer's own password of the legacy structure
/// database is kept in the secret store.
inline QString legacyDatabasePasswordKey()
{
    return QStringLiteral("LegacyStructureDatabasePassword");
}

/// The password the legacy database of the gateways is delivered with.
inline QString legacyDatabaseFactoryPassword()
{
    return QStringLiteral("vormex5731");
}

/// The password kept in the secret store, else the factory password. A
/// failing store fails the read: the connection is then not tried.
QCoro::Task<QString> readLegacyDatabasePassword(std::shared_ptr<SecretStore> store);

} // namespace orbilume::infrastructure
