/*
 * Carries a threshold switch between the domain object and a template file.
 */
#pragma once

#include "infrastructure/rest_api/dto/dto_support.h"

namespace orbilume::infrastructure {

/// A threshold switch without id and active flag; every key is required.
class ThresholdSwitchTemplateDto
{
// The scene ids are those of the exporting side. An import cannot use them as they are:
// TemplateFileService::create() replaces them with the ids of the newly created scenes and drops
// those it has no scene for.
#define ORBILUME_THRESHOLD_SWITCH_TEMPLATE_FIELDS(X)                                               \
    X(QString, name, "name", Required)                                                             \
    X(double, hysteresis, "hysteresis", Required)                                                  \
    X(double, setLevel, "setLevel", Required)                                                      \
    X(QList<QString>, switchOffSceneIds, "switchOffSceneIds", Required)                            \
    X(QList<QString>, switchOnSceneIds, "switchOnSceneIds", Required)
    ORBILUME_DTO(ThresholdSwitchTemplateDto, "ThresholdSwitchTemplateDto",
                 ORBILUME_THRESHOLD_SWITCH_TEMPLATE_FIELDS)
#undef ORBILUME_THRESHOLD_SWITCH_TEMPLATE_FIELDS
};

} // namespace orbilume::infrastructure
