/*
 * Expands the group types' field lists into their code and adds the one hand-written method, which
 * turns the raw tag texts into a map.
 */
#include "group_dto.h"

#include "dto_support_impl.h"

namespace orbilume::infrastructure::dto {

ORBILUME_DTO_DEFINE(Group)
ORBILUME_DTO_DEFINE(GroupList)
ORBILUME_DTO_DEFINE(DeviceComponent)
ORBILUME_DTO_DEFINE(Device)
ORBILUME_DTO_DEFINE(Action)
ORBILUME_DTO_DEFINE(GroupInformationSceneMemory)
ORBILUME_DTO_DEFINE(GroupInformationScene)
ORBILUME_DTO_DEFINE(GroupInformation)

TagMap GroupInformation::tags() const
{
    return Tag::getMap(tagList());
}

} // namespace orbilume::infrastructure::dto
