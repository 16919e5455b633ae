#pragma once

#include "building.h"

#include "core/uuid_service.h"

#include <memory>

namespace orbilume::domain {

/// Makes new buildings, floors and rooms with fresh time-based ids. Names
/// are trimmed, not checked: the naming dialogs validate them first.
class BuildingFactory
{
public:
    explicit BuildingFactory(std::shared_ptr<const core::UuidService> uuidService);

    /// Number: the first group of another fresh id; author "unknown",
    /// description "none", no floors.
    Building createBuilding(const QString &name) const;
    Floor createFloor(const QString &name) const;
    Room createRoom(const QString &name) const;

private:
    std::shared_ptr<const core::UuidService> m_uuidService;
};

} // namespace orbilume::domain
