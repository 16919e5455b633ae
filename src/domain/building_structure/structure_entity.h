#pragma once

#include "domain/entity.h"

#include <QString>

namespace orbilume::domain {

/// The four levels of the building structure.
enum class StructureType
{
    building,
    floor,
    room,
    devicePosition,
};

/// "StructureType.<member>".
QString toString(StructureType type);

/// A building, floor, room or device position. Each concrete class also
/// offers `children()`: its entities one level down.
class IStructureEntity : public IEntity
{
public:
    virtual StructureType type() const = 0;

protected:
    IStructureEntity() = default;
    IStructureEntity(const IStructureEntity &) = default;
    IStructureEntity &operator=(const IStructureEntity &) = default;
};

} // namespace orbilume::domain
