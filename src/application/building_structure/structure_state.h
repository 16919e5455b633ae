#pragma once

#include "core/ordered_set.h"

#include <QPointF>
#include <QString>

namespace orbilume::application {

/// What every floor-plan view of the session shares: the floor shown, the
/// focused room, the presentation mode, the highlighted device positions and
/// the view's zoom, pan and quarter turn.
struct StructureState
{
    QString floorId;
    QString focusedId;
    bool isFloorPlanMode = false;
    core::OrderedSet<QString> selectedIds;
    QPointF offset;
    int rotation = 0;
    double scale = 0.0;

    // Exact comparison: `QPointF`'s own is fuzzy, and a shared offset that
    // moved by a fraction of a pixel is still a change.
    bool operator==(const StructureState &other) const
    {
        return floorId == other.floorId && focusedId == other.focusedId
               && isFloorPlanMode == other.isFloorPlanMode && selectedIds == other.selectedIds
               && offset.x() == other.offset.x() && offset.y() == other.offset.y()
               && rotation == other.rotation && scale == other.scale;
    }
};

} // namespace orbilume::application
