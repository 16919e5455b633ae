/*
 * Turns a structure level into its qualified text; the switch has no default case, so a value
 * outside the four enumerators reaches the building text after it.
 */
#include "structure_entity.h"

namespace orbilume::domain {

QString toString(StructureType type)
{
    switch (type) {
    case StructureType::building: return QStringLiteral("StructureType.building");
    case StructureType::floor: return QStringLiteral("StructureType.floor");
    case StructureType::room: return QStringLiteral("StructureType.room");
    case StructureType::devicePosition: return QStringLiteral("StructureType.devicePosition");
    }
    return QStringLiteral("StructureType.building");
}

} // namespace orbilume::domain
