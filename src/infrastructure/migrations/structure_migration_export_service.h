#pragma once

#include "core/lifetime.h"
#include "infrastructure/migrations/legacy_database/structure_my_sql_client_adapter.h"
#include "infrastructure/rest_api/dto/device_type_info_dto.h"
#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/dto/sensor_dto.h"
#include "infrastructure/rest_api/dto/switch_dto.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace orbilume::domain {
class OrbilumeConnectionAdapter;
}

namespace orbilume::infrastructure {

class IDeviceRestApi;

/// Reads the legacy structure database of the connected gateway into the
/// JSON text of `dto::MigrationData`: its projects with floors, rooms,
/// outlines and device positions (linked to the gateway's present lights,
/// sensors and pushbuttons), and its device-type records. Each step that
/// fails throws its structure-migration exception; the cause is logged.
class StructureMigrationExportService
{
public:
    using Row = StructureMySqlClientAdapter::Row;

    StructureMigrationExportService(std::shared_ptr<StructureMySqlClientAdapter> database,
                                    std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
                                    std::shared_ptr<IDeviceRestApi> devices);

    /// Connects to the database of the gateway the connection holds; fails
    /// with `DomainErrorException` (`unknown`) when it holds none.
    QCoro::Task<bool> connectToDatabase();
    /// The database holds more than one table; false also when the list
    /// fails. Throws `LegacyDatabaseError` when there is no connection.
    QCoro::Task<bool> checkTablesExists();
    QCoro::Task<> closeConnection();
    /// The whole legacy structure, over the open connection.
    QCoro::Task<QString> getJsonDataFromDatabase();

private:
    QCoro::Task<QList<dto::DeviceTypeInfo>> readTypeRecords();
    QCoro::Task<Row> readProjects(QList<dto::DeviceTypeInfo> types);
    QCoro::Task<Row> readRooms(QString projectId, QString floorId,
                               QList<dto::DeviceTypeInfo> types);
    QCoro::Task<Row> readDevicePositions(QString roomId, QList<dto::DeviceTypeInfo> types);
    /// The device paths of a mapped position row: its device and its
    /// emergency light, each when the gateway has it.
    QList<QString> devicesOf(const Row &position) const;

    std::shared_ptr<StructureMySqlClientAdapter> m_database;
    std::shared_ptr<domain::OrbilumeConnectionAdapter> m_connection;
    std::shared_ptr<IDeviceRestApi> m_devices;
    std::optional<dto::LightList> m_lightList;
    std::optional<dto::SensorList> m_sensorList;
    std::optional<dto::SwitchList> m_switchList;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
