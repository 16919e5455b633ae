#pragma once

// A scene of a template file: the light functions of the groups it sets,
// by the exporting gateway's group ids.

#include "light_function_template_dto.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure {

class SceneTemplateDto
{
public:
    /// Group id to the group's light functions, in the scene's order.
    using Scenarios = core::OrderedMap<QString, QList<LightFunctionTemplateDto>>;

#define ORBILUME_SCENE_TEMPLATE_FIELDS(X)                                                          \
    X(QString, id, "id", Default)                                                                  \
    X(QString, name, "name", Default)                                                              \
    X(bool, isDefault, "isDefault", Default, false)                                                \
    X(QString, iconTag, "iconTag", Default, QStringLiteral("defaultIcon"))                         \
    X(Scenarios, scenarios, "scenarios", Default)
    ORBILUME_DTO(SceneTemplateDto, "SceneTemplateDto", ORBILUME_SCENE_TEMPLATE_FIELDS)
#undef ORBILUME_SCENE_TEMPLATE_FIELDS
};

} // namespace orbilume::infrastructure
