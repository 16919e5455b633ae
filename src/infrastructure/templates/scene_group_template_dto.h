/*
 * Declares the template form of a scene group as plain data, with no conversion to or from the
 * domain of its own.
 */
#pragma once

// A scene group of a template file: its scenes by the exporting gateway's
// ids.

#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::infrastructure {

class SceneGroupTemplateDto
{
// subScenes holds ids and not nested scenes, so a reader has to look them up among the template's
// scenes. A group without an icon of its own has the tag sceneGroupIcon.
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
