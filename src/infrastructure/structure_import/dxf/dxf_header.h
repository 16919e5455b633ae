#pragma once

#include "domain/structure_import/linear_dimension_unit.h"

#include <QString>

namespace orbilume::infrastructure {

class GroupCodeCategories;

/// The drawing's own data: who made it, in which format version, the
/// project's custom properties and the length unit.
struct DxfHeader
{
    QString author;
    QString drawingVersion;
    QString projectNumber;
    QString projectName;
    QString floor;
    QString description;
    domain::LinearDimensionUnit unit = domain::LinearDimensionUnit::unitless;

    /// Reads the HEADER section: "$AUTHOR", "$ACADVER", "$INSUNITS" and the
    /// custom properties "Projectnumber", "Projectname", "Floor" and
    /// "Description"; each empty (the unit `unitless`) when absent.
    static DxfHeader parse(const GroupCodeCategories &categories);
};

} // namespace orbilume::infrastructure
