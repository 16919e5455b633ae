#pragma once

// The root of a template file: one compact JSON object, keys in a fixed
// order, numbers of the kind "number" always with a decimal point.

#include "group_template_dto.h"
#include "scene_group_template_dto.h"
#include "scene_template_dto.h"
#include "schedule_template_dto.h"
#include "structure_template_dto.h"
#include "template_meta_data_dto.h"
#include "threshold_switch_template_dto.h"

#include <QByteArray>

namespace orbilume::infrastructure {

class TemplateDto
{
#define ORBILUME_TEMPLATE_FIELDS(X)                                                                \
    X(TemplateMetaDataDto, metaData, "metaData", Required)                                         \
    X(QList<StructureTemplateDto>, structures, "structures", Default)                              \
    X(QList<GroupTemplateDto>, groups, "groups", Default)                                          \
    X(QList<SceneTemplateDto>, scenes, "scenes", Default)                                          \
    X(QList<SceneGroupTemplateDto>, sceneGroups, "sceneGroups", Default)                           \
    X(QList<ScheduleTemplateDto>, schedules, "schedules", Default)                                 \
    X(QList<ThresholdSwitchTemplateDto>, thresholdSwitches, "thresholdSwitches", Default)
    ORBILUME_DTO(TemplateDto, "TemplateDto", ORBILUME_TEMPLATE_FIELDS)
#undef ORBILUME_TEMPLATE_FIELDS

    /// The file's text: compact JSON in UTF-8, characters beyond ASCII as they are.
    QByteArray toFileText() const;
};

} // namespace orbilume::infrastructure
