#pragma once

#include "floor_plan_renderer_state.h"

namespace orbilume::application {

/// The hit test of a tap or long press at a point in plan metres: the
/// closest selectable position within 1 m (0.5 m for a long press), else
/// the smallest room under the point. Answers the tap event to select
/// with, or nothing when nothing was hit.
std::optional<FloorPlanRenderEvent> floorPlanHitTest(const FloorPlanRendererState &state,
                                                     QPointF planPoint, bool isLongPress);

} // namespace orbilume::application
