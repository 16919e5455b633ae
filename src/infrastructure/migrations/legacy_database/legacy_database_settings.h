#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace orbilume::infrastructure {

/// How the legacy structure database of a premium gateway is reached. The
/// device speaks no TLS, so none is asked for.
struct LegacyDatabaseSettings
{
    /// The server's address; none for the address of the connected gateway.
    std::optional<QString> host;
    quint16 port = 3306;
    QString userName = QStringLiteral("orbilume");
    QString databaseName = QStringLiteral("orbilume");
    QString collation = QStringLiteral("utf8mb4_general_ci");
    /// The bound of connecting and of every read and write on the connection.
    std::chrono::milliseconds timeout{10000};
    /// The password, read at every connect; it is never logged.
    std::function<QCoro::Task<QString>()> password;
};

} // namespace orbilume::infrastructure
