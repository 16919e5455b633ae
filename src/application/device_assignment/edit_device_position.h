#pragma once

#include "domain/building_structure/building.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::domain {
class BuildingRepository;
}

namespace orbilume::application {

/// Changes the planned device type of a floor-plan position: the position
/// gets the generic type record of the new type and loses its devices when
/// the type changes.
class EditDevicePosition
{
public:
    explicit EditDevicePosition(std::shared_ptr<domain::BuildingRepository> buildings);

    /// Answers the building as written.
    QCoro::Task<domain::Building> call(QString positionId, domain::DeviceType type);

private:
    std::shared_ptr<domain::BuildingRepository> m_buildings;
};

} // namespace orbilume::application
