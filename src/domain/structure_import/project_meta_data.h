#pragma once

#include "linear_dimension_unit.h"

#include <QString>

namespace orbilume::domain {

/// What a structure import file says about itself: the drawing's project data,
/// its length unit and the version of the format it was saved in.
struct ProjectMetaData
{
    QString projectNumber;
    QString projectName;
    QString floorName;
    QString author;
    QString description;
    LinearDimensionUnit unit = LinearDimensionUnit::unitless;
    QString version;

    bool operator==(const ProjectMetaData &) const = default;
};

} // namespace orbilume::domain
