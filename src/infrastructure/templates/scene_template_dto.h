#pragma once

// The light groups, scenes and scene groups of a template file. Groups keep
// their name and colour only; scenes refer to groups, scene groups to
// scenes, by the exporting gateway's ids.

#include "light_function_template_dto.h"

#include "core/ordered_map.h"

namespace orbilume::infrastructure {

namespace detail {
/// The colour as a 64-bit integer; absent or null is 0, a number beyond
/// 64 bits fails instead of saturating.
struct TemplateColorConverter
{
    static qint64 decode(const dto::Json *value, std::string_view key);
    static std::optional<dto::Json> encode(qint64 color);
};
} // namespace detail

class GroupTemplateDto
{
#define ORBILUME_GROUP_TEMPLATE_FIELDS(X)                                                          \
    X(QString, name, "name", Default)                                                              \
    X(qint64, color, "color", Custom, detail::TemplateColorConverter)                              \
    X(QString, id, "id", Default)
    ORBILUME_DTO(GroupTemplateDto, "GroupTemplateDto", ORBILUME_GROUP_TEMPLATE_FIELDS)
#undef ORBILUME_GROUP_TEMPLATE_FIELDS
};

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

class SceneGroupTemplateDto
{
#define ORBILUME_SCENE_GROUP_TEMPLATE_FIELDS(X)                                                    \
    X(QString, id, "id", Default)                                                                  \
    X(QString, name, "name", Default)                                                              \
    X(bool, isDefault, "isDefault", Default, false)                                                \
    X(QString, iconTag, "iconTag", Default, QStringLiteral("sceneGroupIcon"))                      \
    X(QList<QString>, subScenes, "subScenes", Default)
    ORBILUME_DTO(SceneGroupTemplateDto, "SceneGroupTemplateDto",
                 ORBILUME_SCENE_GROUP_TEMPLATE_FIELDS)
#undef ORBILUME_SCENE_GROUP_TEMPLATE_FIELDS
};

} // namespace orbilume::infrastructure
