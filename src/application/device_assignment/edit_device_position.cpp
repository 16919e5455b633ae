#include "edit_device_position.h"

#include "domain/building_structure/building_repository.h"

namespace orbilume::application {

EditDevicePosition::EditDevicePosition(std::shared_ptr<domain::BuildingRepository> buildings)
    : m_buildings(std::move(buildings))
{}

QCoro::Task<domain::Building> EditDevicePosition::call(QString positionId, domain::DeviceType type)
{
    // The repository outlives the call: it is held here only for the write.
    auto buildings = m_buildings;
    auto writing =
        buildings->handleUpdate(positionId, [positionId, type](const domain::Building &building) {
            return building.editDevicePosition(positionId, type);
        });
    domain::Building written = co_await writing;
    co_return written;
}

} // namespace orbilume::application
