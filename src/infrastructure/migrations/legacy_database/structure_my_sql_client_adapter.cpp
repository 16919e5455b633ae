/*
 * Runs the legacy database's statements on a worker thread and hands the rows back to coroutines
 * as JSON objects. The query methods go through `executeStatement`, which posts a job to
 * `LegacyDatabaseWorker`; the job's `Outcome` comes back through a future, and a failed one is
 * thrown as `LegacyDatabaseError`. `connect` posts `openHere` in the same way but turns a failure
 * to open into a log entry and false. The connection and `m_open` belong to the worker thread,
 * while `m_connected` is the adapter's own view. A statement needs a successful `connect` before
 * it.
 */
#include "structure_my_sql_client_adapter.h"

#include "core/qv_logger.h"

#include <QCoro/QCoroFuture>
#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTime>

#include <atomic>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using Json = nlohmann::ordered_json;

namespace {

/// What one job on the worker thread came to.
struct Outcome
{
    // Starts as false, which `failed` relies on: a job has to declare its success explicitly.
    bool ok = false;
    QString error;
    StructureMySqlClientAdapter::ResultSet rows;

    static Outcome failed(QString error)
    {
        Outcome outcome;
        outcome.error = std::move(error);
        return outcome;
    }
};

/// The connection parameters, as the worker thread receives them.
struct ConnectionParameters
{
    QString host;
    quint16 port = 0;
    QString userName;
    QString password;
    QString databaseName;
    QString collation;
    // Whole seconds, the unit in which the MySQL client takes its time-out options.
    int timeoutSeconds = 10;
};

// QtSql registers connections by name for the whole process, so two adapters must not share one.
// The counter is raised before use, which makes the first name end in "-1"; it is atomic so that
// adapters may be created on different threads.
QString connectionName()
{
    static std::atomic<int> counter{0};
    return u"orbilume-legacy-structure-%1"_s.arg(++counter);
}

Json jsonOf(const QVariant &value)
{
    // Has to come before the conversions, which would turn a null into 0 or an empty text.
    if (value.isNull()) {
        return nullptr;
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong: return value.toLongLong();
    // Unsigned types have a branch of their own because a 64-bit value such as
    // 18446744073709551615 does not fit the signed conversion above.
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return value.toULongLong();
    case QMetaType::Float:
    case QMetaType::Double: return value.toDouble();
    // Going through QString replaces invalid bytes, so the JSON value holds valid UTF-8; the JSON
    // library by default throws when it writes out anything else.
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray()).toStdString();
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QTime: return value.toTime().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate).toStdString();
    default: return value.toString().toStdString();
    }
}

} // namespace

namespace detail {

/// The thread that owns the connection. Jobs run on it in the order they
/// were posted; each fulfils the future `post` handed out, so a waiting
/// coroutine resumes even when the adapter is gone by then.
class LegacyDatabaseWorker
{
public:
    LegacyDatabaseWorker()
        : m_name(connectionName())
    {
        m_thread.setObjectName(u"legacy structure database"_s);
        // A queued call runs on the thread its context object lives in, so this move is what
        // brings the posted jobs onto the worker thread.
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~LegacyDatabaseWorker()
    {
        // Every job posted before runs first; the connection is removed on
        // the thread that made it.
        QMetaObject::invokeMethod(
            &m_context, [this] { closeHere(); }, Qt::BlockingQueuedConnection);
        // The thread must have ended before `m_thread` is destroyed, as Qt aborts the program when
        // a running QThread is destroyed.
        m_thread.quit();
        m_thread.wait();
    }

    template<typename Job>
    QFuture<Outcome> post(Job job)
    {
        // A QPromise cannot be copied; the shared pointer lets the queued call keep it alive until
        // the job has run, whatever happens to the caller.
        auto promise = std::make_shared<QPromise<Outcome>>();
        QFuture<Outcome> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(
            &m_context,
            [this, promise, job = std::move(job)]() mutable {
                promise->addResult(job(*this));
                promise->finish();
            },
            Qt::QueuedConnection);
        return future;
    }

    Outcome openHere(const ConnectionParameters &parameters)
    {
        // Frees the connection name for `addDatabase` and resets `m_open`, so a failure further
        // down leaves the worker marked as closed.
        closeHere();
        QString error;
        {
            // The enclosing block ends the life of this handle and of the query before
            // `removeDatabase` runs below; QtSql wants no object still using a connection when it
            // is removed.
            QSqlDatabase database = QSqlDatabase::addDatabase(u"QMYSQL"_s, m_name);
            if (!database.isValid()) {
                error = u"The MySQL driver of QtSql (QMYSQL) is not installed"_s;
            } else {
                database.setHostName(parameters.host);
                database.setPort(parameters.port);
                database.setUserName(parameters.userName);
                database.setPassword(parameters.password);
                database.setDatabaseName(parameters.databaseName);
                // No TLS option: the legacy device speaks none.
                database.setConnectOptions(
                    u"MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%1;"
                    "MYSQL_OPT_WRITE_TIMEOUT=%1"_s.arg(parameters.timeoutSeconds));
                if (!database.open()) {
                    error = database.lastError().text();
                } else {
                    QSqlQuery collation(database);
                    // The setting lasts only as long as the session, so it is made after every
                    // open. A refusal counts as a failed open.
                    if (!collation.exec(u"SET NAMES utf8mb4 COLLATE "_s + parameters.collation)) {
                        error = collation.lastError().text();
                    }
                }
                if (!error.isEmpty()) {
                    database.close();
                }
            }
        }
        if (!error.isEmpty()) {
            QSqlDatabase::removeDatabase(m_name);
            return Outcome::failed(error);
        }
        m_open = true;
        Outcome outcome;
        outcome.ok = true;
        return outcome;
    }

    // May be called with nothing open: QtSql then does not know the name and only the flag is
    // reset. `openHere`, `disconnect` and the destructor rely on this.
    void closeHere()
    {
        if (!QSqlDatabase::contains(m_name)) {
            m_open = false;
            return;
        }
        // The false argument keeps QtSql from opening a closed connection just to hand it out. The
        // temporary handle is gone at the end of this line, before the removal.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
        m_open = false;
    }

    Outcome executeHere(const QString &statement, const QStringList &parameters)
    {
        if (!m_open) {
            return Outcome::failed(u"The legacy database is not connected"_s);
        }
        // Again without implicit opening, since a connection reopened that way would miss the
        // collation step of `openHere`.
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // Must be set before the statement is prepared. The rows are read once from front to back,
        // so the result need not be kept for going back.
        query.setForwardOnly(true);
        if (!query.prepare(statement)) {
            return Outcome::failed(query.lastError().text());
        }
        // Values fill the "?" marks by position: for `getRooms` the project id takes the first and
        // the floor id the second.
        for (const QString &parameter : parameters) {
            query.addBindValue(parameter);
        }
        if (!query.exec()) {
            return Outcome::failed(query.lastError().text());
        }
        Outcome outcome;
        outcome.ok = true;
        while (query.next()) {
            const QSqlRecord record = query.record();
            Json row = Json::object();
            for (int i = 0; i < record.count(); ++i) {
                // Columns of the same name would share one key and the later value would win, so
                // joined queries need aliases.
                row[record.fieldName(i).toStdString()] = jsonOf(query.value(i));
            }
            outcome.rows.push_back(std::move(row));
        }
        return outcome;
    }

private:
    const QString m_name;
    // Touched only by code running on the worker thread, so it needs no lock.
    bool m_open = false;
    QThread m_thread;
    QObject m_context;
};

} // namespace detail

StructureMySqlClientAdapter::StructureMySqlClientAdapter(LegacyDatabaseSettings settings)
    : m_settings(std::move(settings))
    , m_worker(std::make_unique<detail::LegacyDatabaseWorker>())
{}

// Defined here because the header only declares `LegacyDatabaseWorker`, and deleting it through
// the unique pointer needs the complete type.
StructureMySqlClientAdapter::~StructureMySqlClientAdapter() = default;

QCoro::Task<bool> StructureMySqlClientAdapter::connect(QString host)
{
    auto alive = m_lifetime.token();
    static const QRegularExpression collationName(u"^[A-Za-z0-9_]+$"_s);
    // The time-out is cut to whole seconds but never below one: 10000 ms gives 10, 2500 ms gives
    // 2, and 400 ms would give 0 and is raised to 1.
    ConnectionParameters parameters{
        .host = m_settings.host.value_or(host),
        .port = m_settings.port,
        .userName = m_settings.userName,
        .password = QString(),
        .databaseName = m_settings.databaseName,
        .collation = m_settings.collation,
        .timeoutSeconds = int(std::max<qint64>(
            1, std::chrono::duration_cast<std::chrono::seconds>(m_settings.timeout).count())),
    };
    // The collation becomes part of a statement's text, so only letters, digits and underscores
    // pass. This throws instead of answering false, and does so before an existing connection is
    // touched.
    if (!collationName.match(parameters.collation).hasMatch()) {
        throw LegacyDatabaseError("The legacy database's collation setting is no collation name");
    }
    // Without a password function the connection is tried with an empty password.
    if (m_settings.password) {
        auto reading = m_settings.password();
        parameters.password = co_await reading;
        alive.ensure();
    }
    // Cleared before the job is posted because `openHere` closes the old connection first;
    // `isConnected` answers false during the wait.
    m_connected = false;
    QFuture<Outcome> opening = m_worker->post(
        [parameters](detail::LegacyDatabaseWorker &worker) { return worker.openHere(parameters); });
    const Outcome outcome = co_await opening;
    alive.ensure();
    if (!outcome.ok) {
        core::QvLogger::instance().logData(u"The legacy structure database on "_s + parameters.host
                                               + u" is not reachable: "_s + outcome.error,
                                           core::LogLevel::warning);
    }
    m_connected = outcome.ok;
    co_return outcome.ok;
}

QCoro::Task<> StructureMySqlClientAdapter::disconnect()
{
    if (!m_connected) {
        co_return;
    }
    auto alive = m_lifetime.token();
    // Cleared before the wait, so a second call in the meantime returns at once. Statements posted
    // earlier still finish, as the closing job queues behind them.
    m_connected = false;
    QFuture<Outcome> closing = m_worker->post([](detail::LegacyDatabaseWorker &worker) {
        worker.closeHere();
        Outcome outcome;
        outcome.ok = true;
        return outcome;
    });
    co_await closing;
    alive.ensure();
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet>
StructureMySqlClientAdapter::executeStatement(QString statement, QStringList parameters)
{
    auto alive = m_lifetime.token();
    // The job takes copies of the texts, so it does not depend on this coroutine's frame.
    // `m_connected` is not asked; the worker's own flag decides, and a missing connection arrives
    // as a failed outcome.
    QFuture<Outcome> executing =
        m_worker->post([statement, parameters](detail::LegacyDatabaseWorker &worker) {
            return worker.executeHere(statement, parameters);
        });
    Outcome outcome = co_await executing;
    alive.ensure();
    if (!outcome.ok) {
        throw LegacyDatabaseError(outcome.error.toStdString());
    }
    // A member of a local is not moved by itself; without the explicit move all rows would be
    // copied.
    co_return std::move(outcome.rows);
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet> StructureMySqlClientAdapter::showTables()
{
    // This and the other query methods are plain functions that pass on the task. That works
    // because `executeStatement` takes its arguments by value and so keeps them in its own frame.
    return executeStatement(u"SHOW TABLES;"_s, {});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet> StructureMySqlClientAdapter::getProjects()
{
    return executeStatement(u"SELECT * FROM `project`"_s, {});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet>
StructureMySqlClientAdapter::getFloors(QString projectId)
{
    // Floors are found through the project's rooms, so a floor on which the project has no room
    // does not appear.
    return executeStatement(u"SELECT `id`, `displayName`, `backgroundImage` FROM `floors` WHERE "
                            "`id` IN (SELECT DISTINCT `floor` FROM `orbilume`.`room` WHERE "
                            "`projectid` = ?)"_s,
                            {projectId});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet>
StructureMySqlClientAdapter::getRooms(QString projectId, QString floorId)
{
    return executeStatement(
        u"SELECT `id`, `specificid`, `name`, `offsetx`, `offsety`, `height`, `baseareax`, "
        "`baseareay` FROM `orbilume`.`room` WHERE `projectid` = ? AND `floor` = ?"_s,
        {projectId, floorId});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet>
StructureMySqlClientAdapter::getRoomGeometry(QString roomId)
{
    return executeStatement(u"SELECT x, y FROM `room_geometry` WHERE `roomid` = ?"_s, {roomId});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet>
StructureMySqlClientAdapter::getDevicePositions(QString roomId)
{
    // Both tables have an `id`, hence the "dv_" and "dvp_" aliases that keep the row's keys apart.
    // The inner join drops a position whose device record does not exist.
    return executeStatement(
        u"SELECT dv.id AS dv_id, dv.type AS dv_type, dv.manufacturer AS dv_manufacturer, "
        "dv.model AS dv_model, dv.toc AS dv_toc, dv.width AS dv_width, dv.height AS dv_height, "
        "dv.depth AS dv_depth, dvp.id AS dvp_id, dvp.roomid AS dvp_roomid, dvp.deviceid AS "
        "dvp_deviceid, dvp.positionx AS dvp_positionx, dvp.positiony AS dvp_positiony, "
        "dvp.positionz AS dvp_positionz, dvp.rotationx AS dvp_rotationx, dvp.rotationy AS "
        "dvp_rotationy, dvp.rotationz AS dvp_rotationz, dvp.uuid AS dvp_uuid, dvp.interfaceid AS "
        "dvp_interfaceid, dvp.serialnumber AS dvp_serialnumber, dvp.uuid_emergencylight AS "
        "dvp_uuid_emergencylight, dvp.interfaceid_emergencylight AS "
        "dvp_interfaceid_emergencylight, dvp.serialnumber_emergencylight AS "
        "dvp_serialnumber_emergencylight FROM `device_position` dvp INNER JOIN `device` dv ON "
        "dv.id = dvp.deviceid WHERE dvp.roomid = ?;"_s,
        {roomId});
}

QCoro::Task<StructureMySqlClientAdapter::ResultSet> StructureMySqlClientAdapter::getDeviceTypeInfo()
{
    // Reads the table that `getDevicePositions` joins, but in full and under the plain column
    // names, without the "dv_" prefix.
    return executeStatement(u"SELECT * from device"_s, {});
}

} // namespace orbilume::infrastructure
