/*
 * Walks the legacy database from projects down to floors, rooms and device positions and turns the
 * result into one JSON text. The connection must be opened first and stays open for the whole
 * walk; closing it is left to the caller. `getJsonDataFromDatabase` first loads the gateway's
 * device lists into members, then the type records, then the projects, because the innermost step
 * needs both to link a position to its devices and its type. Each level awaits the one below it,
 * so the queries run one after another. Failed steps are logged and rethrown as the exception of
 * their level.
 */
#include "structure_migration_export_service.h"

#include "migration_data.h"
#include "structure_migration_failure.h"
#include "structures_parsing_util.h"

#include "core/qv_logger.h"
#include "domain/documents/structure_migration_exception.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using Row = StructureMigrationExportService::Row;
using ResultSet = StructureMySqlClientAdapter::ResultSet;
using Util = StructuresParsingUtil;

namespace {

// A missing key gives an empty string, which `devicesOf` takes to mean that no device is named.
QString textAt(const Row &row, const char *key)
{
    const auto found = row.find(key);
    return found == row.end() ? QString() : Util::textOf(*found);
}

dto::DeviceTypeInfo withIdAndCategory(const dto::DeviceTypeInfo &info, qint64 id, qint64 category)
{
    return dto::DeviceTypeInfo({
        .intId = id,
        .deviceCategory = category,
        .manufacturer = info.manufacturer(),
        .model = info.model(),
        .toc = info.toc(),
        .height = info.height(),
        .width = info.width(),
        .depth = info.depth(),
    });
}

dto::DeviceTypeInfo withId(const dto::DeviceTypeInfo &info, qint64 id)
{
    return withIdAndCategory(info, id, info.deviceCategory());
}

/// The first record that equals `info` in everything but the id.
std::optional<dto::DeviceTypeInfo> matchingRecord(const QList<dto::DeviceTypeInfo> &records,
                                                  const dto::DeviceTypeInfo &info)
{
    // Setting both ids to 0 takes them out of the comparison. A record with id 7 matches an `info`
    // with id 2 when the other fields agree, and it is returned with its own id 7. Among equal
    // records the first one wins.
    const dto::DeviceTypeInfo wanted = withId(info, 0);
    for (const dto::DeviceTypeInfo &record : records) {
        if (withId(record, 0) == wanted) {
            return record;
        }
    }
    return std::nullopt;
}

// One scan serves switches, sensors and lights, since all it needs from a device is `id()`.
template<typename Device>
bool holds(const QList<Device> &devices, const QString &id)
{
    for (const Device &device : devices) {
        if (device.id() == id) {
            return true;
        }
    }
    return false;
}

} // namespace

StructureMigrationExportService::StructureMigrationExportService(
    std::shared_ptr<StructureMySqlClientAdapter> database,
    std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
    std::shared_ptr<IDeviceRestApi> devices)
    : m_database(std::move(database))
    , m_connection(std::move(connection))
    , m_devices(std::move(devices))
{}

QCoro::Task<bool> StructureMigrationExportService::connectToDatabase()
{
    const std::optional<domain::Orbilume> gateway = m_connection->currentOrbilume();
    if (!gateway) {
        throw domain::DomainErrorException(domain::DomainError::unknown);
    }
    auto connecting = m_database->connect(gateway->address().ip().text());
    const bool connected = co_await connecting;
    co_return connected;
}

QCoro::Task<bool> StructureMigrationExportService::checkTablesExists()
{
    // Without a connection nothing can be said about the tables: that fails
    // the check instead of taking the database for empty.
    if (!m_database->isConnected()) {
        throw LegacyDatabaseError("The legacy database is not connected");
    }
    try {
        auto asking = m_database->showTables();
        const ResultSet tables = co_await asking;
        co_return tables.size() > 1;
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"The legacy database's tables cannot be listed: "_s
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::warning);
    }
    co_return false;
}

QCoro::Task<> StructureMigrationExportService::closeConnection()
{
    auto closing = m_database->disconnect();
    co_await closing;
}

QCoro::Task<QString> StructureMigrationExportService::getJsonDataFromDatabase()
{
    auto alive = m_lifetime.token();
    try {
        auto lights = m_devices->getLightList();
        dto::LightList lightList = co_await lights;
        alive.ensure();
        auto sensors = m_devices->getSensorList();
        dto::SensorList sensorList = co_await sensors;
        alive.ensure();
        auto switches = m_devices->getSwitchList();
        dto::SwitchList switchList = co_await switches;
        alive.ensure();
        // The members are replaced only after all three requests have succeeded, so a failure
        // part-way leaves the lists of an earlier export as they were rather than mixing old and
        // new.
        m_lightList = std::move(lightList);
        m_sensorList = std::move(sensorList);
        m_switchList = std::move(switchList);
    } catch (const core::ObjectReleasedError &) {
        // Releases are caught ahead of the general handler in each step, so that they reach the
        // caller unchanged instead of being logged and reported as a failed migration step.
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureDevicesListInitializationException>(
            u"Failed to initialize existing devices"_s, error);
    }
    // The type records have to be complete before the projects are read, because every position
    // row is matched against them to obtain its `typesId`.
    auto typing = readTypeRecords();
    const QList<dto::DeviceTypeInfo> types = co_await typing;
    alive.ensure();
    auto reading = readProjects(types);
    const Row projects = co_await reading;
    alive.ensure();
    Row typeInfo = Row::array();
    for (const dto::DeviceTypeInfo &type : types) {
        typeInfo.push_back(type.toJson());
    }
    // The tree passes through `dto::MigrationData` before it is written as text, the same class
    // the import uses to decode the file, so both phases share one format.
    const dto::MigrationData data = dto::MigrationData::fromJson(
        Row{{"projects", Util::validateProjectData(projects)}, {"typeInfo", typeInfo}});
    co_return QString::fromStdString(data.toJson().dump());
}

QCoro::Task<QList<dto::DeviceTypeInfo>> StructureMigrationExportService::readTypeRecords()
{
    QList<dto::DeviceTypeInfo> types;
    try {
        auto reading = m_database->getDeviceTypeInfo();
        const ResultSet rows = co_await reading;
        for (const Row &device : rows) {
            // The result rows are const, so the key is renamed on a copy. A value already stored
            // under `typesId` is overwritten by the one from `type`.
            Row row = device;
            if (row.contains("type")) {
                row["typesId"] = row["type"];
                row.erase("type");
            }
            const dto::DeviceTypeInfo info = Util::mapDeviceTypeInfo(row);
            // Only the category is replaced. The id is kept, because it is the one
            // `readDevicePositions` later writes into the positions that match this record.
            types.append(withIdAndCategory(info, info.intId(),
                                           Util::deviceCategoryOf(info.deviceCategory())));
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureDeviceException>(
            u"Failed to collect device positions"_s, error);
    }
    co_return types;
}

// `types` is taken by value so that the coroutine frame owns its copy for as long as the nested
// reads are suspended; a reference could outlive the caller's list. The readers below take their
// ids and types by value for the same reason.
QCoro::Task<Row> StructureMigrationExportService::readProjects(QList<dto::DeviceTypeInfo> types)
{
    auto alive = m_lifetime.token();
    QList<dto::Project> projects;
    try {
        auto reading = m_database->getProjects();
        const ResultSet rows = co_await reading;
        for (const Row &row : rows) {
            // All project rows are decoded before the first floor is queried, so a row that cannot
            // be decoded ends the export before any deeper read.
            projects.append(dto::Project::fromJson(Util::convertValueToStrings(row, {u"id"_s})));
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureException>(
            u"Failed to export project structure data"_s, error);
    }
    alive.ensure();
    Row result = Row::array();
    for (const dto::Project &project : std::as_const(projects)) {
        QList<dto::Floor> floors;
        try {
            auto reading = m_database->getFloors(project.id());
            const ResultSet rows = co_await reading;
            for (const Row &row : rows) {
                floors.append(dto::Floor::fromJson(
                    Util::convertValueToStrings(Util::renameKey(row), {u"id"_s})));
            }
        } catch (const core::ObjectReleasedError &) {
            throw;
        } catch (const std::exception &error) {
            failStructureMigrationStep<domain::ProjectStructureFloorException>(
                u"Failed to collect floor data"_s, error);
        }
        alive.ensure();
        // Starting from an explicit array makes a project without floors yield `[]`; a
        // default-constructed value would stay null if nothing were pushed. The other collections
        // of this export start the same way.
        Row floorsJson = Row::array();
        for (const dto::Floor &floor : std::as_const(floors)) {
            // Called outside the `try` blocks, so a failure inside a room or a position keeps its
            // own exception type and is not wrapped again as a floor or project error.
            auto roomsReading = readRooms(project.id(), floor.id(), types);
            Row rooms = co_await roomsReading;
            alive.ensure();
            Row floorJson = floor.toJson();
            floorJson["rooms"] = std::move(rooms);
            floorsJson.push_back(std::move(floorJson));
        }
        Row projectJson = project.toJson();
        projectJson["floors"] = std::move(floorsJson);
        result.push_back(std::move(projectJson));
    }
    co_return result;
}

QCoro::Task<Row> StructureMigrationExportService::readRooms(QString projectId, QString floorId,
                                                            QList<dto::DeviceTypeInfo> types)
{
    auto alive = m_lifetime.token();
    QList<std::pair<QString, Row>> rooms;
    try {
        auto reading = m_database->getRooms(projectId, floorId);
        const ResultSet rows = co_await reading;
        for (const Row &row : rows) {
            const dto::Geometry geometry = dto::Geometry::fromJson(Util::extractGeometryData(row));
            Row room = Util::convertValueToStrings(row, {u"id"_s});
            room["geometry"] = geometry.toJson();
            // Decoding the room here yields its id for the later queries and also rejects a bad
            // row before any position is read. The braces evaluate from left to right, so the id
            // is taken before the JSON is moved into the pair.
            rooms.append({dto::Room::fromJson(room).id(), std::move(room)});
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureRoomException>(
            u"Failed to collect room data"_s, error);
    }
    alive.ensure();
    Row result = Row::array();
    // Bound by reference, so the outline and the positions are added to the stored room JSON in
    // place.
    for (auto &[roomId, room] : rooms) {
        auto positioning = readDevicePositions(roomId, types);
        Row positions = co_await positioning;
        alive.ensure();
        Row outline = Row::array();
        try {
            auto reading = m_database->getRoomGeometry(roomId);
            const ResultSet rows = co_await reading;
            for (const Row &row : rows) {
                outline.push_back(
                    dto::Vector::fromJson(Util::extractRoomGeometryData(row)).toJson());
            }
        } catch (const core::ObjectReleasedError &) {
            throw;
        } catch (const std::exception &error) {
            failStructureMigrationStep<domain::ProjectStructureRoomException>(
                u"Failed to extract room geometry data"_s, error);
        }
        alive.ensure();
        room["roomGeometry"] = std::move(outline);
        room["devicePositions"] = std::move(positions);
        // The first decoding of this room ran before its outline and positions were known.
        // Decoding it again checks the finished room, and writing it back leaves only what
        // `dto::Room` carries.
        result.push_back(dto::Room::fromJson(room).toJson());
    }
    co_return result;
}

QCoro::Task<Row>
StructureMigrationExportService::readDevicePositions(QString roomId,
                                                     QList<dto::DeviceTypeInfo> types)
{
    auto alive = m_lifetime.token();
    Row positions = Row::array();
    try {
        auto reading = m_database->getDevicePositions(roomId);
        const ResultSet rows = co_await reading;
        // Tested before the loop, unlike in the other readers, because `devicesOf` reads the
        // member device lists for each row, whereas their loops use only local values.
        alive.ensure();
        for (const Row &row : rows) {
            const Row mapped = Util::convertValueToStrings(Util::mapDevicePositionData(row),
                                                           {u"uuid"_s, u"emergencyLightUuid"_s});
            // The devices must be looked up while `typesId` still holds the kind from the row,
            // because it is replaced further down. A row with kind 1 and a matching record with id
            // 7 gets its path from the switch list and is then stored with `typesId` 7.
            const QList<QString> devices = devicesOf(mapped);
            const std::optional<dto::DeviceTypeInfo> record =
                matchingRecord(types, Util::mapDeviceTypeInfo(mapped));
            Row position = Util::extractDevicePositionDataForDto(mapped, devices);
            // A position whose type matches no record is left out, and the remaining rows are
            // still exported.
            if (!record) {
                continue;
            }
            position["typesId"] = record->intId();
            positions.push_back(dto::DevicePosition::fromJson(position).toJson());
        }
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        failStructureMigrationStep<domain::ProjectStructureDevicePositionException>(
            u"Failed to collect device positions"_s, error);
    }
    co_return positions;
}

QList<QString> StructureMigrationExportService::devicesOf(const Row &position) const
{
    // Kind 1 is looked up among the switches, kind 2 among the sensors and every other value among
    // the lights. A row without `typesId` counts as 0 and so as a light.
    const qint64 kind = position.value("typesId", qint64(0));
    QList<QString> devices;
    // Both ids are checked against the list of the same kind, the device first. With kind 2, a
    // `uuid` of "a" found among the sensors and an empty `emergencyLightUuid`, the result is the
    // single path `rest/devices/controls/sensors/a`. An id missing from its list adds nothing, and
    // neither does a list that has not been loaded yet.
    for (const char *key : {"uuid", "emergencyLightUuid"}) {
        const QString id = textAt(position, key);
        if (id.isEmpty()) {
            continue;
        }
        if (kind == 1 && m_switchList && holds(m_switchList->devices(), id)) {
            devices.append(u"rest/devices/controls/switches/"_s + id);
        } else if (kind == 2 && m_sensorList && holds(m_sensorList->devices(), id)) {
            devices.append(u"rest/devices/controls/sensors/"_s + id);
        } else if (kind != 1 && kind != 2 && m_lightList && holds(m_lightList->devices(), id)) {
            devices.append(u"rest/devices/lights/"_s + id);
        }
    }
    return devices;
}

} // namespace orbilume::infrastructure
