#pragma once

#include "legacy_database_settings.h"

#include "core/lifetime.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

namespace orbilume::infrastructure {

namespace detail {
class LegacyDatabaseWorker;
}

/// A failure of the legacy database: no connection, or a statement the
/// server refused. The text is the driver's, which names no password.
class LegacyDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The legacy structure database of a premium gateway, over the MySQL
/// protocol (QtSql's QMYSQL driver). The driver blocks and its connection
/// belongs to the thread that opened it, so one worker thread of the
/// adapter's own opens it, runs every statement and closes it; the calls
/// here wait for the worker without blocking the caller's thread. One
/// connection, kept open from `connect` to `disconnect` (or the adapter's
/// end); statements run one after the other, each prepared on the server
/// with its parameters bound as texts.
class StructureMySqlClientAdapter
{
public:
    /// One result row: column name (or alias) to the column's value, in
    /// column order; SQL NULL is null, integers and decimals are numbers,
    /// texts and binary texts are strings, dates are ISO texts.
    using Row = nlohmann::ordered_json;
    using ResultSet = std::vector<Row>;

    explicit StructureMySqlClientAdapter(LegacyDatabaseSettings settings);
    /// Waits for the statement in progress (bounded by the settings'
    /// time-out), then closes the connection and ends the worker.
    ~StructureMySqlClientAdapter();

    /// Connects to the database on `host` (unless the settings name a host
    /// of their own), replacing an open connection; answers whether it is
    /// connected. A failure is logged (without the password) and answers
    /// false.
    QCoro::Task<bool> connect(QString host);
    /// Closes the connection when it is open.
    QCoro::Task<> disconnect();
    bool isConnected() const { return m_connected; }

    // The statements of the export; each throws `LegacyDatabaseError` when
    // there is no connection or the server refuses the statement.
    QCoro::Task<ResultSet> showTables();
    QCoro::Task<ResultSet> getProjects();
    QCoro::Task<ResultSet> getFloors(QString projectId);
    QCoro::Task<ResultSet> getRooms(QString projectId, QString floorId);
    QCoro::Task<ResultSet> getRoomGeometry(QString roomId);
    QCoro::Task<ResultSet> getDevicePositions(QString roomId);
    QCoro::Task<ResultSet> getDeviceTypeInfo();

private:
    QCoro::Task<ResultSet> executeStatement(QString statement, QStringList parameters);

    LegacyDatabaseSettings m_settings;
    std::unique_ptr<detail::LegacyDatabaseWorker> m_worker;
    bool m_connected = false;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
