#pragma once

#include "domain/building_structure/building.h"
#include "infrastructure/rest_api/dto/structure_dto.h"

#include <memory>
#include <optional>

namespace orbilume::domain {
class DeviceTypeInfoRepository;
class LogicalDeviceRepository;
} // namespace orbilume::domain

namespace orbilume::infrastructure {

/// Translates between the gateway's structure objects and the domain's
/// buildings. Reading sorts floors and rooms by their sortIndex and reduces
/// device paths to ids; writing with a previous version leaves out every
/// value that did not change, so an update carries only the differences.
class BuildingProjectConverter
{
public:
    BuildingProjectConverter(std::shared_ptr<domain::DeviceTypeInfoRepository> deviceTypeInfos,
                             std::shared_ptr<domain::LogicalDeviceRepository> logicalDevices);

    domain::Building projectToBuilding(const dto::Project &project) const;
    domain::Floor dtoToFloor(const dto::Floor &floor) const;
    domain::Room dtoToRoom(const dto::Room &room) const;

    /// With `old`, floors are left out: they travel in requests of their own.
    dto::Project buildingToProject(const domain::Building &building,
                                   const std::optional<domain::Building> &old = {}) const;
    /// `index` is the floor's position in its building and becomes its
    /// sortIndex. With `old`, rooms are left out.
    dto::Floor floorToDto(int index, const domain::Floor &floor,
                          const std::optional<domain::Floor> &old = {}) const;
    /// `index` is the room's position in its floor and becomes its sortIndex.
    dto::Room roomToDto(int index, const domain::Room &room,
                        const std::optional<domain::Room> &old = {}) const;

private:
    domain::DevicePosition dtoToDevicePosition(const dto::DevicePosition &position) const;
    /// Throws `DomainErrorException(unknown)` when the position's info is not
    /// in the device-type catalogue.
    dto::DevicePosition devicePositionToDto(const domain::DevicePosition &position) const;
    QString devicePath(const QString &deviceId) const;

    std::shared_ptr<domain::DeviceTypeInfoRepository> m_deviceTypeInfos;
    std::shared_ptr<domain::LogicalDeviceRepository> m_logicalDevices;
};

} // namespace orbilume::infrastructure
