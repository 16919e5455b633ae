#pragma once

#include "core/ordered_set.h"
#include "domain/building_structure/structure_entity.h"

#include <QPointF>

#include <functional>
#include <optional>

namespace orbilume::application {

/// How positions are weighted, which can be hit and how taps select, per
/// screen that embeds a floor plan.
enum class FloorPlanRenderMode
{
    normal,
    lightValues,
    groupOverview,
    multiSelect,
    sceneGroups,
    sensorValues,
};

enum class FloorPlanGestureMode
{
    idle,
    moving,
    selecting,
};

enum class FloorPlanGesture
{
    tap,
    update,
    end,
};

/// What the renderer tells the embedding screen about a tap, a long press
/// or a rectangle selection.
struct FloorPlanRenderEvent
{
    domain::StructureType structureType = domain::StructureType::devicePosition;
    core::OrderedSet<QString> ids;
    core::OrderedSet<QString> selectedIds;
    QPointF origin;
    bool isLongPress = false;
    FloorPlanGesture gesture = FloorPlanGesture::tap;

    /// The first id, or the empty text when there is none.
    QString id() const { return ids.isEmpty() ? QString() : ids.first(); }
    bool isSelected() const { return !ids.isEmpty() && selectedIds.contains(id()); }

    bool operator==(const FloorPlanRenderEvent &other) const
    {
        return structureType == other.structureType && ids == other.ids
               && selectedIds == other.selectedIds && origin.x() == other.origin.x()
               && origin.y() == other.origin.y() && isLongPress == other.isLongPress
               && gesture == other.gesture;
    }
};

/// The screen's answer to an event: the ids to select (tap), to highlight
/// (rectangle update) or to add (rectangle end); nothing leaves things alone.
using FloorPlanCallback =
    std::function<std::optional<core::OrderedSet<QString>>(const FloorPlanRenderEvent &)>;

} // namespace orbilume::application
