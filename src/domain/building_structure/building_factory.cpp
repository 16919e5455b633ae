/*
 * Wraps fresh ids from the shared UUID service into empty entities: a building without floors, a
 * floor without rooms, a room without positions. The results are plain values that belong to no
 * parent until the caller adds them to one.
 */
#include "building_factory.h"

namespace orbilume::domain {

BuildingFactory::BuildingFactory(std::shared_ptr<const core::UuidService> uuidService)
    : m_uuidService(std::move(uuidService))
{}

Building BuildingFactory::createBuilding(const QString &name) const
{
    return Building(m_uuidService->getId(), m_uuidService->getShortId(),
                    Name::withoutValidation(name), QStringLiteral("unknown"),
                    QStringLiteral("none"), {});
}

Floor BuildingFactory::createFloor(const QString &name) const
{
    return Floor(m_uuidService->getId(), Name::withoutValidation(name), QString(), 0, {});
}

Room BuildingFactory::createRoom(const QString &name) const
{
    return Room(m_uuidService->getId(), Name::withoutValidation(name), RoomGeometry(), 0, {});
}

} // namespace orbilume::domain
