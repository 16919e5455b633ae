#pragma once

#include "floor_plan_render_event.h"
#include "floor_plan_rooms.h"

#include "application/building_structure/structure_state.h"
#include "core/shared_value.h"

#include <QPointF>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace orbilume::application {

/// The scale fit of a plan into an area: the smallest scale (the fit), the
/// largest, and the given scale brought between them.
struct FloorPlanScaleFit
{
    double minLimit = 1.0;
    double maxFactor = 1.0;
    double scale = 1.0;

    bool operator==(const FloorPlanScaleFit &) const = default;
};

/// The view state of one floor plan: the floor with the renderer's
/// attributes, how large it is drawn (`scale`, pixels per metre), where
/// (`offset` of the plan's centre from the area's centre, in pixels), at
/// which quarter turn, and the selection. Every operation is pure and
/// answers a new state.
///
/// Coordinates: area coordinates are pixels of the drawing area (window
/// coordinates minus `parentOffset`); plan coordinates are metres. A plan
/// point q is drawn at centre(area) + offset + turn(scale * (q - size / 2)).
class FloorPlanRendererState
{
public:
    static FloorPlanRendererState init(FloorPlanCallback callback, FloorPlanRenderMode renderMode,
                                       bool showErrorBadges,
                                       core::OrderedSet<QString> currentGroupIds, double width,
                                       double height, double parentOffsetX);

    // The fields; `callback` is shared so that copies compare equal.
    QSizeF parentSize;
    std::shared_ptr<const FloorPlanCallback> callback;
    core::OrderedSet<QString> currentGroupIds;
    FloorPlanRenderMode renderMode = FloorPlanRenderMode::normal;
    // The floor, shared between states until it changes. The positions
    // are the floor's own map when it lists them room by room; their
    // attributes for this state's mode are kept beside it, entry by entry.
    core::SharedValue<FloorPlanRoomMap> rooms;
    core::SharedValue<FloorPlanPositionMap> devicePositions;
    core::SharedValue<FloorPlanAttributeList> positionAttributes;
    core::SharedValue<FloorPlanDeviceMap> devices;
    core::SharedValue<FloorPlanGroupMap> groups;
    FloorPlanGestureMode mode = FloorPlanGestureMode::idle;
    QSizeF size{0, 0};
    double scale = 0.0;
    QPointF offset;
    int rotation = 0;
    core::OrderedSet<QString> selectedIds;
    core::OrderedSet<QString> currentSelectedIds;
    QPointF parentOffset;
    bool labelsVisible = true;
    bool showErrorBadges = false;
    double minLimit = 0.0;
    double maxFactor = 0.0;
    QPointF initialFocalPoint;
    QPointF selectionOffset;
    QString focusedId;

    /// The scale fit of a plan into an area; (1, 1, 1) for an empty plan.
    static FloorPlanScaleFit calcScale(QSizeF planSize, double scale, QSizeF parentSize);

    /// The plan is drawn at its fit (or smaller): the installer has not
    /// zoomed in. A fitted plan fits itself again to a new area, a new
    /// quarter turn or a new floor; a zoom is kept.
    bool isFitted() const { return scale <= minLimit; }
    /// The scale written to the shared structure state: 0 for a fitted
    /// plan, so that every other view fits the plan to its own area.
    double sharedScale() const { return isFitted() ? 0.0 : scale; }
    /// The scale at which the plan, at its current quarter turn, fits the area.
    double fittedScale() const;

    // Derived values.
    /// The attributes of the position `id`; nothing for a position the
    /// state does not hold.
    std::optional<FloorPlanPositionAttributes> attributesOf(const QString &id) const;
    QRectF selectionRect() const;
    std::vector<FloorPlanDevicePosition> selectableDevicePositions() const;
    /// The top-left corner on screen of the room's turned box, relative to
    /// the area's centre; (0, 0) for an unknown room.
    QPointF getLabelPos(const QString &roomId) const;
    /// The on-screen width of the room's box; nothing for an unknown room.
    std::optional<double> getRoomWidth(const QString &roomId) const;
    /// The requested scale within `minLimit` and `maxFactor`.
    double limitScale(double requested) const;
    /// The offset pulled back so that at least 50 pixels of the plan stay
    /// in the area on each axis.
    QPointF snappedOffset() const;
    /// Area point to plan metres and back.
    QPointF areaToPlan(QPointF areaPoint) const;
    QPointF planToArea(QPointF planPoint) const;

    // The view transform.
    FloorPlanRendererState updateParentSize(double width, double height) const;
    FloorPlanRendererState setRotation(int rotation) const;
    FloorPlanRendererState center() const;
    FloorPlanRendererState handleMouseScaling(QPointF position, double scale) const;
    FloorPlanRendererState handlePanZoomUpdate(QPointF offset, double scale) const;
    FloorPlanRendererState handlePanZoomEnd() const;

    // Floor, gestures and selection.
    FloorPlanRendererState updateRooms(const FloorPlanRooms &floor,
                                       const StructureState &structure) const;
    FloorPlanRendererState select(FloorPlanRenderEvent event) const;
    FloorPlanRendererState setSelectedIds(core::OrderedSet<QString> ids) const;
    FloorPlanRendererState handlePointerMoveEvent(QPointF point) const;
    FloorPlanRendererState endGesture() const;
    /// The selectable positions whose 0.6 m square lies wholly inside the
    /// selection rectangle, room by room.
    core::OrderedSet<QString> findSelectedDevicePositions() const;
    /// The selectable positions whose centre (`position` + `offset`) lies
    /// within `reach` metres of `planPoint`, in map order; a few more may
    /// come along, but none within reach is missing.
    std::vector<const FloorPlanDevicePosition *> selectablePositionsNear(QPointF planPoint,
                                                                         double reach) const;

    bool operator==(const FloorPlanRendererState &other) const;

private:
    /// The selectable positions of `rooms`, room by room, each as its
    /// index in `devicePositions` with its point in plan metres as the
    /// rectangle selection tests it; kept with the floor and attributes it
    /// was built from so that a state whose floor changed builds its own.
    struct SelectionIndex
    {
        core::SharedValue<FloorPlanRoomMap> rooms;
        core::SharedValue<FloorPlanPositionMap> devicePositions;
        core::SharedValue<FloorPlanAttributeList> positionAttributes;
        std::vector<std::pair<size_t, QPointF>> positions;
        /// The selectable positions as (square metre of the centre, map
        /// index), sorted, so that a tap looks at its neighbourhood only;
        /// those with a centre no square can hold are in `unplaced`.
        std::vector<std::pair<qint64, size_t>> cells;
        std::vector<size_t> unplaced;

        /// Adds entry `i` of the map, centred at `centre`, to the tap index.
        void addCell(size_t i, domain::Point centre);
        /// Brings the cells added into their order.
        void sortCells();
    };

    std::optional<core::OrderedSet<QString>> ask(const FloorPlanRenderEvent &event) const;
    FloorPlanPositionAttributes attributesFor(const FloorPlanDevicePosition &position) const;
    /// Fills the attributes of `devicePositions` and the selection index's
    /// lists in one walk over the rooms and answers the box of all rooms'
    /// absolute corners; nothing when the map does not list its positions
    /// room by room, each once and only those.
    std::optional<QRectF> attributeInRoomOrder(FloorPlanAttributeList &attributes,
                                               SelectionIndex &index) const;
    const SelectionIndex &selectionIndex() const;

    mutable std::shared_ptr<const SelectionIndex> m_selectionIndex;
};

} // namespace orbilume::application
