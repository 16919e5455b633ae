/*
 * Holds the geometry, selection and attribute rules of a floor-plan view as a value: each
 * transformation copies the state, changes the copy and returns it. `updateRooms()` takes over a
 * floor, derives per-position attributes and builds the index that rectangle and tap queries read.
 * Plan points are in metres, area points in pixels; `scale`, `rotation` about the plan's centre
 * and `offset` from the area's centre link them. Gestures ask the screen's callback which ids to
 * take. The attribute list runs parallel to `devicePositions`, so one index serves both, and both
 * have to be replaced together.
 */
#include "floor_plan_renderer_state.h"

#include "core/geometric_extensions.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace orbilume::application {

namespace {

// Exact, unlike Qt's own fuzzy comparison, so that `operator==` notices even the smallest pan.
bool same(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool same(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}

QSizeF turned(QSizeF size, int rotation)
{
    // An odd quarter turn swaps the sides: 10 x 4 becomes 4 x 10. The rotation must not be
    // negative, as -1 % 2 is -1 and would leave the sides unswapped.
    return rotation % 2 == 1 ? size.transposed() : size;
}

/// One clockwise quarter turn maps (x, y) to (-y, x) with y downwards.
QPointF turn(QPointF point, int rotation)
{
    return core::rotateByRightAngle(point, rotation, {}, true);
}

QPointF turnBack(QPointF point, int rotation, QPointF centre = {})
{
    return core::rotateByRightAngle(point, rotation, centre, false);
}

QPointF toQPointF(const domain::Point &point)
{
    return {point.x, point.y};
}

/// The box of all rooms' absolute corners, grown room by room while the
/// rooms are walked for their positions, so that each room's corners are
/// read once.
class PlanBox
{
public:
    /// Adds the room's absolute corners; answers the top-left corner of the
    /// room's own box in plan metres (its offset when it has no corners).
    QPointF add(const FloorPlanRoom &room)
    {
        // A room without corners leaves the box as it is.
        if (room.corners.empty()) {
            return toQPointF(room.offset);
        }
        double roomLeft = room.corners.front().x;
        double roomTop = room.corners.front().y;
        for (const domain::Point &corner : room.corners) {
            roomLeft = std::min(roomLeft, corner.x);
            roomTop = std::min(roomTop, corner.y);
            const double x = corner.x + room.offset.x;
            const double y = corner.y + room.offset.y;
            // The first corner seeds all four edges; starting from zero would stretch the box to
            // the origin for a plan that lies away from it.
            if (m_empty) {
                m_left = m_right = x;
                m_top = m_bottom = y;
                m_empty = false;
            }
            m_left = std::min(m_left, x);
            m_right = std::max(m_right, x);
            m_top = std::min(m_top, y);
            m_bottom = std::max(m_bottom, y);
        }
        // With a smallest corner of (1, 2) and an offset of (10, 20) the answer is (11, 22).
        return toQPointF(room.offset) + QPointF(roomLeft, roomTop);
    }

    QRectF rect() const
    {
        // Without any corner the size is zero, which `calcScale()` catches before it divides.
        return m_empty ? QRectF(0, 0, 0, 0)
                       : QRectF(QPointF(m_left, m_top), QPointF(m_right, m_bottom));
    }

private:
    bool m_empty = true;
    double m_left = 0;
    double m_right = 0;
    double m_top = 0;
    double m_bottom = 0;
};

/// One axis of the snap: the shift that keeps 50 pixels of the plan inside.
double snapAxis(double extent, double area, double offset)
{
    // `near` is the distance from the area's start to the plan's start, `gap` the one from the
    // plan's end to the area's end; either is negative when the plan sticks out on that side.
    const double limit = std::trunc(area) - 50.0;
    const double c = (area - extent) / 2.0;
    const double near = c + offset;
    const double gap = c - offset;
    // The plan has left over the far edge. The smaller of two shifts wins: 50 pixels back inside,
    // or just until the plan's end meets the area's. Area 400, extent 200, offset 300: `near` is
    // 400, 50 past the limit of 350, and `gap` is -200, so the shift is -50. With extent 20 and
    // offset 250 they are 90 and -60, so the shift is -60 and the whole plan shows.
    if (near - limit > 0 && gap < 0) {
        return std::abs(near - limit) >= std::abs(gap) ? gap : -(near - limit);
    }
    // The mirror case over the near edge, where the shift is positive.
    if (near < 0 && gap - limit > 0) {
        return std::abs(gap - limit) >= std::abs(near) ? -near : gap - limit;
    }
    return 0.0;
}

/// The side of a cell of the tap index in metres: a tap's reach spans a
/// few cells.
constexpr double kCellSide = 1.0;
/// Cells are numbered up to this far from the origin on each axis; a
/// centre beyond it (or not a number) is looked at by every query.
constexpr double kCellLimit = 1e9;

std::optional<qint64> cellOf(double coordinate)
{
    // Rounding down rather than towards zero keeps the cells equally wide around the origin: -0.5
    // lies in cell -1, 0.5 in cell 0.
    const double cell = std::floor(coordinate / kCellSide);
    // Written as a negated `<=` so that a NaN, which fails every comparison, is turned away too.
    // The limit also keeps the cast and the keys within 64 bits.
    if (!(std::abs(cell) <= kCellLimit)) {
        return std::nullopt;
    }
    return qint64(cell);
}

/// The cells of one column have the keys from `cellKey(column, -kCellLimit)`
/// to `cellKey(column, kCellLimit)`.
constexpr qint64 kColumnKeys = 2 * qint64(kCellLimit) + 1;

qint64 cellKey(qint64 column, qint64 row)
{
    // Sorting by key sorts by column, then by row, as rows span no more than one column's keys:
    // column 0 ends at 1000000000 and column 1 starts at 1000000001. The largest key is about
    // 2e18, which fits.
    return column * kColumnKeys + row;
}

qint64 columnOfKey(qint64 key)
{
    const qint64 shifted = key + qint64(kCellLimit);
    // Division rounds towards zero, so a negative remainder needs one column less: the key of
    // column -1, row 0 shifts to -1000000001, which divides to 0 and is corrected to -1.
    return shifted / kColumnKeys - (shifted % kColumnKeys < 0 ? 1 : 0);
}

/// The floor's positions that its rooms list, room by room, each once.
FloorPlanPositionMap positionsInRoomOrder(const FloorPlanRooms &floor)
{
    FloorPlanPositionMap positions;
    positions.reserve(size_t(floor.devicePositions().size()));
    for (const auto &[roomId, room] : floor.rooms()) {
        for (const QString &positionId : room.devicePositions) {
            const FloorPlanDevicePosition *position = floor.devicePositions().find(positionId);
            // Ids without a position on the floor are skipped, and a position listed by two rooms
            // keeps its first place. Positions that no room lists drop out.
            if (position != nullptr && !positions.contains(positionId)) {
                positions.set(positionId, *position);
            }
        }
    }
    return positions;
}

/// What the attribute rules read of a position's devices and their groups.
struct PositionFacts
{
    // Apart from `hasDevices`, these are worked out only when a rule needs the devices. A new rule
    // that reads one of them has to widen `readsDevices` in `attributesFor()`, or it sees the
    // starting value.
    bool hasDevices = false;
    bool allEmergency = false;
    bool hasGroups = false;
    bool inCurrentGroup = false;
    bool anyGroupOn = false;
};

} // namespace

FloorPlanRendererState
FloorPlanRendererState::init(FloorPlanCallback callback, FloorPlanRenderMode renderMode,
                             bool showErrorBadges, core::OrderedSet<QString> currentGroupIds,
                             double width, double height, double parentOffsetX)
{
    FloorPlanRendererState state;
    if (!callback) {
        // An empty set is an answer, unlike nothing: in most modes a tap then clears the selection
        // instead of leaving it alone.
        callback = [](const FloorPlanRenderEvent &) {
            return std::optional<core::OrderedSet<QString>>(core::OrderedSet<QString>());
        };
    }
    // Copies of the state share one callback, and `operator==` can compare the pointers, which
    // `std::function` itself does not allow.
    state.callback = std::make_shared<const FloorPlanCallback>(std::move(callback));
    state.renderMode = renderMode;
    state.showErrorBadges = showErrorBadges;
    state.currentGroupIds = std::move(currentGroupIds);
    state.parentSize = QSizeF(width, height);
    state.parentOffset = QPointF(parentOffsetX, 84.0);
    return state;
}

FloorPlanScaleFit FloorPlanRendererState::calcScale(QSizeF planSize, double scale,
                                                    QSizeF parentSize)
{
    if (planSize.width() <= 0 || planSize.height() <= 0) {
        return {};
    }
    // The fit is the largest scale at which both sides are inside, and also the lower limit. A
    // plan of 10 x 5 metres in 400 x 300 pixels gives min(40, 60) = 40 and an upper limit of 40 *
    // 10 = 400, where one metre fills the width. A request of 0 is raised to 40, one of 1000 cut
    // to 400.
    const double fit =
        std::min(parentSize.width() / planSize.width(), parentSize.height() / planSize.height());
    const double maxScale = fit * std::max(planSize.width(), planSize.height());
    return {fit, maxScale, std::min(maxScale, std::max(scale, fit))};
}

QRectF FloorPlanRendererState::selectionRect() const
{
    // Dragging up or to the left makes the offset negative; normalizing gives the rectangle a
    // positive size again.
    return QRectF(initialFocalPoint, initialFocalPoint + selectionOffset).normalized();
}

std::optional<FloorPlanPositionAttributes>
FloorPlanRendererState::attributesOf(const QString &id) const
{
    const std::optional<size_t> index = devicePositions->indexOf(id);
    return index ? std::optional(attributesAt(*positionAttributes, *index)) : std::nullopt;
}

std::vector<FloorPlanDevicePosition> FloorPlanRendererState::selectableDevicePositions() const
{
    std::vector<FloorPlanDevicePosition> result;
    size_t i = 0;
    for (const auto &[id, position] : *devicePositions) {
        // The index has to advance for each position, selectable or not, or the attributes would
        // slip against the map.
        if (attributesAt(*positionAttributes, i++).isSelectable) {
            result.push_back(position);
        }
    }
    return result;
}

QPointF FloorPlanRendererState::getLabelPos(const QString &roomId) const
{
    const FloorPlanRoom *room = rooms->find(roomId);
    if (room == nullptr) {
        return {};
    }
    // The room's corner relative to the plan's centre, in pixels before the turn.
    const QPointF p = -core::toOffset(size) * scale / 2.0 + toQPointF(room->offset) * scale;
    const QSizeF box = room->cornerBox().size() * scale;
    // After a turn another corner of the room is the top-left one, and the shift leads there. For
    // a room of 3 x 2 metres at scale 10, one turn puts it 20 pixels to the left of the turned
    // corner. `box` keeps its unturned sides, and the index needs a rotation of 0 to 3.
    const QPointF shifts[] = {
        {0, 0}, {-box.height(), 0}, {-box.width(), -box.height()}, {0, -box.width()}};
    return turn(p, rotation) + offset + shifts[rotation % 4];
}

std::optional<double> FloorPlanRendererState::getRoomWidth(const QString &roomId) const
{
    const FloorPlanRoom *room = rooms->find(roomId);
    if (room == nullptr) {
        return std::nullopt;
    }
    const QSizeF box = room->cornerBox().size();
    // On screen the width of a room turned by an odd number of quarters is its height.
    return (rotation % 2 == 1 ? box.height() : box.width()) * scale;
}

double FloorPlanRendererState::fittedScale() const
{
    // A requested scale of 0 lies below every fit, so the fit itself comes back.
    return calcScale(turned(size, rotation), 0.0, parentSize).scale;
}

double FloorPlanRendererState::limitScale(double requested) const
{
    // Relies on the limits stored by the last `updateParentSize()`, `setRotation()` or
    // `updateRooms()`; whatever changes the size, area or rotation must renew them.
    return std::min(std::max(requested, minLimit), maxFactor);
}

QPointF FloorPlanRendererState::snappedOffset() const
{
    // The extent is the plan as it lies on screen: turned and in pixels.
    const QSizeF extent = turned(size, rotation) * scale;
    return offset
           + QPointF(snapAxis(extent.width(), parentSize.width(), offset.x()),
                     snapAxis(extent.height(), parentSize.height(), offset.y()));
}

QPointF FloorPlanRendererState::areaToPlan(QPointF areaPoint) const
{
    // The inverse of `planToArea()`: go to the area's centre, undo pan and turn, then measure from
    // the plan's corner. For 10 x 5 metres at scale 40 without pan, the middle of the area gives
    // (200, 100) / 40 = (5, 2.5).
    const QPointF halfPlan = core::toOffset(size) * scale / 2.0;
    const QPointF fromCentre = areaPoint - core::toOffset(parentSize) / 2.0 - offset;
    const QPointF scaled = halfPlan + turnBack(fromCentre, rotation);
    // No division by zero before the first floor has given a scale.
    return scale > 0 ? scaled / scale : QPointF();
}

QPointF FloorPlanRendererState::planToArea(QPointF planPoint) const
{
    // For 10 x 5 metres at scale 20 in 400 x 300 pixels, turned once: the point (10, 2.5) is (100,
    // 0) from the centre, turns to (0, 100) and lands at (200, 250), so the right edge is now at
    // the bottom.
    return core::toOffset(parentSize) / 2.0 + offset
           + turn((planPoint - core::toOffset(size) / 2.0) * scale, rotation);
}

FloorPlanRendererState FloorPlanRendererState::updateParentSize(double width, double height) const
{
    FloorPlanRendererState next = *this;
    next.parentSize = QSizeF(width, height);
    // `isFitted()` is asked of the state before the change: a fitted plan is fitted anew by
    // requesting 0, a zoomed one keeps its scale as far as the new limits allow.
    const FloorPlanScaleFit fit =
        calcScale(turned(size, rotation), isFitted() ? 0.0 : scale, next.parentSize);
    next.minLimit = fit.minLimit;
    next.maxFactor = fit.maxFactor;
    next.scale = fit.scale;
    return next;
}

FloorPlanRendererState FloorPlanRendererState::setRotation(int newRotation) const
{
    FloorPlanRendererState next = *this;
    next.rotation = newRotation;
    // The limits change with the turn: 10 x 5 metres in 400 x 300 pixels fit at 40, but 5 x 10
    // only at 30.
    const FloorPlanScaleFit fit =
        calcScale(turned(size, newRotation), isFitted() ? 0.0 : scale, parentSize);
    next.minLimit = fit.minLimit;
    next.maxFactor = fit.maxFactor;
    next.scale = fit.scale;
    next.offset = snappedOffset();
    return next;
}

FloorPlanRendererState FloorPlanRendererState::center() const
{
    FloorPlanRendererState next = *this;
    // The limits stay valid, since they depend on plan size, rotation and area, none of which
    // changes here.
    next.scale = fittedScale();
    next.offset = QPointF(0, 0);
    return next;
}

FloorPlanRendererState FloorPlanRendererState::handleMouseScaling(QPointF position,
                                                                  double requested) const
{
    Q_UNUSED(position);
    FloorPlanRendererState next = *this;
    next.scale = limitScale(requested);
    // A wheel step has no end event, so no gesture is left running.
    next.mode = FloorPlanGestureMode::idle;
    return next;
}

FloorPlanRendererState FloorPlanRendererState::handlePanZoomUpdate(QPointF newOffset,
                                                                   double requested) const
{
    FloorPlanRendererState next = *this;
    next.scale = limitScale(requested);
    // Taken as it is: the plan may leave the area while the gesture lasts, and
    // `handlePanZoomEnd()` brings it back.
    next.offset = newOffset;
    return next;
}

FloorPlanRendererState FloorPlanRendererState::handlePanZoomEnd() const
{
    FloorPlanRendererState next = *this;
    next.mode = FloorPlanGestureMode::idle;
    next.offset = snappedOffset();
    return next;
}

FloorPlanPositionAttributes
FloorPlanRendererState::attributesFor(const FloorPlanDevicePosition &position) const
{
    // Read in one pass, without collecting the groups: this runs for every
    // position of a floor taken over. The devices are looked up only where
    // a rule below reads their groups or kinds.
    PositionFacts facts;
    facts.hasDevices = !position.devices.isEmpty();
    // Assumed for a position with devices until one device disproves it; an empty position never
    // counts as emergency lighting.
    facts.allEmergency = facts.hasDevices;
    const bool readsOn = renderMode == FloorPlanRenderMode::lightValues;
    const bool readsDevices =
        readsOn || renderMode == FloorPlanRenderMode::sceneGroups || !currentGroupIds.isEmpty();
    if (readsDevices) {
        for (const QString &deviceId : position.devices) {
            const FloorPlanDevice *device = devices->find(deviceId);
            if (device == nullptr) {
                // A device the floor does not know cannot be shown to be an emergency light.
                facts.allEmergency = false;
                continue;
            }
            facts.hasGroups = facts.hasGroups || !device->groups.isEmpty();
            for (const QString &groupId : device->groups) {
                facts.inCurrentGroup = facts.inCurrentGroup || currentGroupIds.contains(groupId);
                // One lit group is enough, so the remaining groups are no longer looked up.
                if (readsOn && !facts.anyGroupOn) {
                    const FloorPlanGroup *group = groups->find(groupId);
                    facts.anyGroupOn = group != nullptr && group->isOn;
                }
            }
            if (device->lightType != domain::LightType::emergencyLight) {
                facts.allEmergency = false;
            }
        }
    }
    const bool isLight = position.plannedType == domain::DeviceType::light;
    const bool inCurrentGroup = facts.inCurrentGroup;

    bool selectable = true;
    if (renderMode == FloorPlanRenderMode::sceneGroups) {
        // Scene groups take only lights of the current groups, and so nothing at all when there
        // are no current groups.
        selectable = facts.hasDevices && isLight && inCurrentGroup;
    } else if (!currentGroupIds.isEmpty()) {
        // With current groups, empty positions, pure emergency lighting and switches are out. A
        // light that already has groups must be in a current one; a light without groups and the
        // other kinds stay selectable.
        if (!facts.hasDevices || facts.allEmergency
            || position.plannedType == domain::DeviceType::basicSwitch) {
            selectable = false;
        } else if (isLight && facts.hasGroups) {
            selectable = inCurrentGroup;
        }
    }

    QvOpacity opacity = QvOpacity::active;
    if (!facts.hasDevices) {
        // Planned positions without devices show only on the normal plan.
        opacity =
            renderMode == FloorPlanRenderMode::normal ? QvOpacity::active : QvOpacity::invisible;
    } else {
        switch (renderMode) {
        case FloorPlanRenderMode::normal:
        case FloorPlanRenderMode::groupOverview: break;
        case FloorPlanRenderMode::lightValues:
            if (isLight && !facts.hasGroups) {
                opacity = QvOpacity::notSelectable;
            }
            break;
        case FloorPlanRenderMode::multiSelect:
            // Dimming follows `selectable`, so this has to come after the rules above.
            opacity = selectable ? QvOpacity::active : QvOpacity::notSelectable;
            break;
        case FloorPlanRenderMode::sceneGroups:
            opacity = isLight && inCurrentGroup ? QvOpacity::active : QvOpacity::notSelectable;
            break;
        case FloorPlanRenderMode::sensorValues:
            opacity = position.plannedType == domain::DeviceType::basicSensor && selectable
                          ? QvOpacity::active
                          : QvOpacity::notSelectable;
            break;
        }
    }

    bool filled = facts.hasDevices;
    if (filled && readsOn && isLight) {
        // With light values shown, a light is filled only while one of its groups is on; other
        // kinds stay filled.
        filled = facts.anyGroupOn;
    }

    bool hasError = false;
    // A pass of its own, as `readsDevices` may have skipped the devices; without badges it costs
    // nothing.
    if (showErrorBadges) {
        hasError = std::any_of(position.devices.begin(), position.devices.end(),
                               [this](const QString &id) {
                                   const FloorPlanDevice *device = devices->find(id);
                                   return device != nullptr && device->hasError;
                               });
    }

    return {selectable, filled, hasError, opacity};
}

// Fills both lists and answers the plan's box, or nothing when the map's order differs from the
// rooms' lists; what has been filled by then is useless. With the map a, b, c, rooms listing (a,
// b) and (b, c) pass, as the second b is already attributed. Rooms listing (a, c) and (b) fail at
// c, whose turn comes after b.
std::optional<QRectF>
FloorPlanRendererState::attributeInRoomOrder(FloorPlanAttributeList &attributes,
                                             SelectionIndex &index) const
{
    const FloorPlanPositionMap &positions = *devicePositions;
    const size_t count = size_t(positions.size());
    const auto entries = positions.begin();
    // The caller runs this again with the same lists after a failed pass, so the leftovers have to
    // go.
    attributes.clear();
    attributes.reserve(count);
    index.positions.clear();
    index.positions.reserve(count);
    index.cells.clear();
    index.cells.reserve(count);
    index.unplaced.clear();
    // The entries come up one after the other with the rooms' lists: each
    // is attributed where it is first listed, without looking its key up.
    // Only a list's position that is not the next entry is looked up: one
    // listed before, or one not on the plan.
    PlanBox box;
    const auto roomsEnd = rooms->end();
    for (auto roomEntry = rooms->begin(); roomEntry != roomsEnd; ++roomEntry) {
        const FloorPlanRoom &room = roomEntry->second;
        // Each room's lists are blocks of their own: the next room's are
        // fetched while this one is walked.
        if (const auto next = roomEntry + 1; next != roomsEnd) {
            __builtin_prefetch(next->second.corners.data());
            __builtin_prefetch(next->second.devicePositions.toVector().data());
        }
        const QPointF topLeft = box.add(room);
        for (const QString &positionId : room.devicePositions) {
            // The number of attributes so far is also the index of the next expected entry.
            size_t at = attributes.size();
            if (at < count && entries[qsizetype(at)].first == positionId) {
                const FloorPlanDevicePosition &position = entries[qsizetype(at)].second;
                attributes.push_back(attributesFor(position));
                // A position gets its cell once, here, whereas `index.positions` below gets an
                // entry for each room that lists it, since its place depends on the room's corner.
                if (attributes.back().isSelectable) {
                    index.addCell(at, position.centre());
                }
            } else if (const std::optional<size_t> found = positions.indexOf(positionId)) {
                if (*found >= attributes.size()) {
                    return std::nullopt; // listed ahead of its turn
                }
                at = *found;
            } else {
                // Listed by the room but not on the plan.
                continue;
            }
            if (attributes[at].isSelectable) {
                // A position is measured from the top-left corner of its room's box, so adding
                // that corner gives plan metres.
                index.positions.emplace_back(
                    at, topLeft + toQPointF(entries[qsizetype(at)].second.position));
            }
        }
    }
    // Fewer attributes than entries means some positions are in no room's list.
    return attributes.size() == count ? std::optional(box.rect()) : std::nullopt;
}

FloorPlanRendererState FloorPlanRendererState::updateRooms(const FloorPlanRooms &floor,
                                                           const StructureState &structure) const
{
    FloorPlanRendererState next = *this;
    // Rooms, devices and groups come first: the attribute pass below reads them from `next`.
    next.rooms = floor.sharedRooms();
    next.devices = floor.sharedDevices();
    next.groups = floor.sharedGroups();
    // A floor whose map lists its positions room by room (as the services
    // build it) is shared as it is; another is first rebuilt in that order,
    // each position once. The selection index is built in the same pass,
    // once per floor, so that no gesture waits for it.
    next.devicePositions = floor.sharedDevicePositions();
    auto index = std::make_shared<SelectionIndex>();
    FloorPlanAttributeList attributes;
    std::optional<QRectF> box = next.attributeInRoomOrder(attributes, *index);
    if (!box) {
        // The rebuilt map has exactly the listed positions in the order of their first listing, so
        // the second pass cannot run into an entry ahead of its turn.
        next.devicePositions = positionsInRoomOrder(floor);
        box = next.attributeInRoomOrder(attributes, *index);
    }
    next.positionAttributes = std::move(attributes);
    // The index remembers which maps it was built from; `selectionIndex()` discards it as soon as
    // the state holds others.
    index->rooms = next.rooms;
    index->devicePositions = next.devicePositions;
    index->positionAttributes = next.positionAttributes;
    // Tap queries use a binary search, which needs the cells sorted.
    index->sortCells();
    next.m_selectionIndex = std::move(index);
    next.size = box.value_or(QRectF()).size();

    // Decided before `next.focusedId` is set; without a change the shared scale and offset are
    // taken over.
    const bool focusChanged = focusedId != structure.focusedId;
    // A shared scale of 0 is a fitted plan: this view fits it to its own area.
    const FloorPlanScaleFit fit = calcScale(turned(next.size, structure.rotation),
                                            focusChanged ? 0.0 : structure.scale, parentSize);
    if (focusChanged) {
        const FloorPlanRoom *room = floor.rooms().find(structure.focusedId);
        const QSizeF fitted = room != nullptr ? room->cornerBox().size() : next.size;
        // The plan's fit is raised until the room fills the area. A plan of 20 x 10 metres in 400
        // x 300 pixels fits at 20, a room of 5 x 5 in it at 60, so 60 is used.
        next.scale = calcScale(fitted, fit.scale, parentSize).scale;
        if (room != nullptr) {
            const QPointF roomCentre =
                room->cornerBox().translated(toQPointF(room->offset)).center();
            // Moves the room's centre to the middle of the area. In an unturned plan with its
            // centre at (10, 5), a room centred at (15, 5) needs (-300, 0) at scale 60.
            next.offset = (core::toOffset(next.size) / 2.0 - roomCentre) * next.scale;
        } else {
            next.offset = QPointF(0, 0);
        }
    } else {
        next.scale = fit.scale;
        next.offset = structure.offset;
    }
    // The limits belong to the whole plan even when a room is focused, so it is possible to zoom
    // back out.
    next.minLimit = fit.minLimit;
    next.maxFactor = fit.maxFactor;
    next.rotation = structure.rotation;
    next.focusedId = structure.focusedId;
    next.currentSelectedIds = {};
    return next;
}

std::optional<core::OrderedSet<QString>>
FloorPlanRendererState::ask(const FloorPlanRenderEvent &event) const
{
    // A state that did not come from `init()` may have no callback; that counts as no answer.
    return callback ? (*callback)(event) : std::optional<core::OrderedSet<QString>>();
}

FloorPlanRendererState FloorPlanRendererState::select(FloorPlanRenderEvent event) const
{
    // The screen gets this state's selection whatever the caller filled in, so that `isSelected()`
    // is right in the callback.
    event.selectedIds = selectedIds;
    const std::optional<core::OrderedSet<QString>> answer = ask(event);
    if (!answer) {
        return *this;
    }
    // The first id alone decides whether the tap selects or deselects the whole answer.
    const QString first = event.id();
    core::OrderedSet<QString> nextSelection;
    switch (renderMode) {
    case FloorPlanRenderMode::multiSelect:
        // Toggles the answer as a block: with a, b, c selected, a tap on a answered by a, b leaves
        // c. If the first id is not selected, the answer joins the selection.
        if (selectedIds.contains(first)) {
            for (const QString &id : selectedIds) {
                if (!answer->contains(id)) {
                    nextSelection.insert(id);
                }
            }
        } else {
            nextSelection = selectedIds;
            nextSelection.insertAll(*answer);
        }
        break;
    case FloorPlanRenderMode::sceneGroups: nextSelection = *answer; break;
    default:
        // A tap on something selected clears the selection; any other tap replaces it.
        if (!selectedIds.contains(first)) {
            nextSelection = *answer;
        }
        break;
    }
    FloorPlanRendererState next = *this;
    next.selectedIds = std::move(nextSelection);
    return next;
}

FloorPlanRendererState FloorPlanRendererState::setSelectedIds(core::OrderedSet<QString> ids) const
{
    FloorPlanRendererState next = *this;
    next.selectedIds = std::move(ids);
    // A highlight from a running rectangle would otherwise be added at its end.
    next.currentSelectedIds = {};
    return next;
}

FloorPlanRendererState FloorPlanRendererState::handlePointerMoveEvent(QPointF point) const
{
    FloorPlanRendererState next = *this;
    if (mode == FloorPlanGestureMode::selecting) {
        FloorPlanRenderEvent event;
        event.structureType = domain::StructureType::devicePosition;
        event.ids = findSelectedDevicePositions();
        event.selectedIds = selectedIds;
        event.gesture = FloorPlanGesture::update;
        // Without an answer the previous highlight stays.
        if (std::optional<core::OrderedSet<QString>> answer = ask(event)) {
            next.currentSelectedIds = std::move(*answer);
        }
        // Relative to the press point, as `selectionRect()` adds the two.
        next.selectionOffset = point - initialFocalPoint;
    } else {
        next.offset = point;
        next.mode = FloorPlanGestureMode::moving;
    }
    return next;
}

FloorPlanRendererState FloorPlanRendererState::endGesture() const
{
    core::OrderedSet<QString> answer = currentSelectedIds;
    if (mode == FloorPlanGestureMode::selecting) {
        FloorPlanRenderEvent event;
        event.structureType = domain::StructureType::devicePosition;
        event.ids = currentSelectedIds;
        event.selectedIds = selectedIds;
        event.gesture = FloorPlanGesture::end;
        // No answer at the end adds nothing, not even the highlighted ids.
        answer = ask(event).value_or(core::OrderedSet<QString>());
    }
    FloorPlanRendererState next = *this;
    // A rectangle only adds; ids selected before stay selected.
    next.selectedIds.insertAll(answer);
    next.offset = snappedOffset();
    next.mode = FloorPlanGestureMode::idle;
    next.currentSelectedIds = {};
    next.selectionOffset = QPointF(0, 0);
    return next;
}

core::OrderedSet<QString> FloorPlanRendererState::findSelectedDevicePositions() const
{
    // The rectangle is brought into the unturned plan in pixels, the same way as in `areaToPlan()`
    // but without the division by the scale. Each position then needs only a multiplication, not a
    // turn.
    const QPointF halfPlan = core::toOffset(size) * scale / 2.0;
    const QPointF shift = halfPlan - core::toOffset(parentSize) / 2.0 - offset;
    const QRectF rect = selectionRect();
    // Turning can swap the corners, hence the normalizing.
    const QRectF r = QRectF(turnBack(rect.topLeft() + shift, rotation, halfPlan),
                            turnBack(rect.bottomRight() + shift, rotation, halfPlan))
                         .normalized();
    // Each position counts as a square of 0.6 metres around its point.
    const double side = 0.6 * scale;
    // Squared lengths: the diagonal test needs no square roots.
    const double squaredDiagonal = 2 * side * side;
    const bool anySelected = !selectedIds.isEmpty();
    const auto entries = devicePositions->begin();
    core::OrderedSet<QString> found;
    for (const auto &[i, point] : selectionIndex().positions) {
        const QString &id = entries[qsizetype(i)].first;
        const QPointF centre = point * scale;
        const QRectF square(centre - QPointF(side, side) / 2.0, QSizeF(side, side));
        const QRectF overlap = square.intersected(r);
        // The overlap cannot exceed the square, so its diagonal reaches the full one only if the
        // square lies wholly inside. At scale 40 the side is 24 and the limit 1152; an overlap of
        // 23 x 24 gives 1105 and fails. The tests for a positive size matter at scale 0, where the
        // limit is 0 as well.
        if (overlap.width() > 0 && overlap.height() > 0
            && overlap.width() * overlap.width() + overlap.height() * overlap.height()
                   >= squaredDiagonal
            && !(anySelected && selectedIds.contains(id))) {
            // A position listed by several rooms may come up more than once; the set keeps it
            // once.
            found.insert(id);
        }
    }
    return found;
}

std::vector<const FloorPlanDevicePosition *>
FloorPlanRendererState::selectablePositionsNear(QPointF planPoint, double reach) const
{
    const SelectionIndex &index = selectionIndex();
    // Gives candidates, not hits: whole cells are taken, so a position may lie somewhat beyond the
    // reach and the caller has to measure. Positions without a cell are always among them.
    std::vector<size_t> found = index.unplaced;
    const std::optional<qint64> left = cellOf(planPoint.x() - reach);
    const std::optional<qint64> right = cellOf(planPoint.x() + reach);
    const std::optional<qint64> top = cellOf(planPoint.y() - reach);
    const std::optional<qint64> bottom = cellOf(planPoint.y() + reach);
    // Walking the cells pays off only if they are no more than the entries. Around (2.5, 2.5) a
    // reach of 1 touches columns 1 to 3 and rows 1 to 3, nine cells.
    if (left && right && top && bottom
        && (*right - *left + 1) * (*bottom - *top + 1) <= qint64(index.cells.size())) {
        for (qint64 column = *left; column <= *right; ++column) {
            // The rows of one column are neighbours in the sorted cells.
            const auto from = std::lower_bound(index.cells.begin(), index.cells.end(),
                                               std::pair(cellKey(column, *top), size_t(0)));
            // The end is exclusive: the first key after the bottom row. In the last possible row
            // this is the first key of the next column, which is still right.
            const auto to = std::lower_bound(from, index.cells.end(),
                                             std::pair(cellKey(column, *bottom + 1), size_t(0)));
            for (auto cell = from; cell != to; ++cell) {
                found.push_back(cell->second);
            }
        }
    } else {
        // A reach wider than the positions are many: all of them.
        for (const auto &[key, i] : index.cells) {
            found.push_back(i);
        }
    }
    // Back into map order, so that the result is the same for either branch.
    std::sort(found.begin(), found.end());
    std::vector<const FloorPlanDevicePosition *> positions;
    positions.reserve(found.size());
    const auto entries = devicePositions->begin();
    for (const size_t i : found) {
        // The pointers lead into `devicePositions` and must not outlive that map.
        positions.push_back(&entries[qsizetype(i)].second);
    }
    return positions;
}

void FloorPlanRendererState::SelectionIndex::addCell(size_t i, domain::Point centre)
{
    const std::optional<qint64> column = cellOf(centre.x);
    const std::optional<qint64> row = cellOf(centre.y);
    if (column && row) {
        cells.emplace_back(cellKey(*column, *row), i);
    } else {
        // Too far out or not a number: kept aside for every query rather than lost.
        unplaced.push_back(i);
    }
}

void FloorPlanRendererState::SelectionIndex::sortCells()
{
    if (cells.empty()) {
        return;
    }
    qint64 left = std::numeric_limits<qint64>::max();
    qint64 right = std::numeric_limits<qint64>::min();
    for (const auto &[key, i] : cells) {
        left = std::min(left, columnOfKey(key));
        right = std::max(right, columnOfKey(key));
    }
    const qint64 columns = right - left + 1;
    // A few positions very far apart would need a huge table of columns, so they are sorted
    // directly: two cells a million columns apart exceed the bound of 4 * 2 + 1024.
    if (columns > 4 * qint64(cells.size()) + 1024) {
        std::sort(cells.begin(), cells.end());
        return;
    }
    // Counted into their columns first, so that only each column's few
    // cells are sorted: a large floor then costs no more per position than
    // a small one. The order is the same.
    std::vector<quint32> ends(size_t(columns) + 1, 0);
    for (const auto &[key, i] : cells) {
        // Counted one slot to the right, so that the running sum gives each column's start.
        // Columns with 2, 0 and 3 cells count as 0, 2, 0, 3 and sum up to 0, 2, 2, 5: they start
        // at 0, 2 and 2.
        ++ends[size_t(columnOfKey(key) - left) + 1];
    }
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    std::vector<std::pair<qint64, size_t>> ordered(cells.size());
    for (const auto &cell : cells) {
        // Each cell goes to its column's next free slot, and the increment moves that slot on.
        ordered[ends[size_t(columnOfKey(cell.first) - left)]++] = cell;
    }
    // Each column's start has moved on to its end. Positions come room by
    // room, so a column's cells mostly come in their order already.
    quint32 begin = 0;
    for (size_t column = 0; column < size_t(columns); ++column) {
        const auto from = ordered.begin() + begin;
        const auto to = ordered.begin() + ends[column];
        if (!std::is_sorted(from, to)) {
            std::sort(from, to);
        }
        begin = ends[column];
    }
    cells = std::move(ordered);
}

const FloorPlanRendererState::SelectionIndex &FloorPlanRendererState::selectionIndex() const
{
    // Compares the shared maps by identity, not content, so the check is cheap enough for every
    // pointer move. It fails when a state has been given other rooms, positions or attributes than
    // the index was built from.
    if (m_selectionIndex && m_selectionIndex->rooms.isSharedWith(rooms)
        && m_selectionIndex->devicePositions.isSharedWith(devicePositions)
        && m_selectionIndex->positionAttributes.isSharedWith(positionAttributes)) {
        return *m_selectionIndex;
    }
    auto index = std::make_shared<SelectionIndex>();
    index->rooms = rooms;
    index->devicePositions = devicePositions;
    index->positionAttributes = positionAttributes;
    index->positions.reserve(size_t(devicePositions->size()));
    const auto entries = devicePositions->begin();
    // One entry for each listing, room by room, as in `attributeInRoomOrder()`, but with each id
    // looked up, so the map may be in any order.
    for (const auto &[roomId, room] : *rooms) {
        const QPointF topLeft = toQPointF(room.offset) + room.cornerBox().topLeft();
        for (const QString &id : room.devicePositions) {
            const std::optional<size_t> i = devicePositions->indexOf(id);
            if (i && attributesAt(*positionAttributes, *i).isSelectable) {
                index->positions.emplace_back(
                    *i, topLeft + toQPointF(entries[qsizetype(*i)].second.position));
            }
        }
    }
    // The cells come from the map itself, so here a position that no room lists can be tapped as
    // well.
    size_t i = 0;
    for (const auto &[id, position] : *devicePositions) {
        if (attributesAt(*positionAttributes, i).isSelectable) {
            index->addCell(i, position.centre());
        }
        ++i;
    }
    index->sortCells();
    // Stored from within a const method for the next query; two threads must therefore not query
    // the same state at once.
    m_selectionIndex = std::move(index);
    return *m_selectionIndex;
}

bool FloorPlanRendererState::operator==(const FloorPlanRendererState &other) const
{
    // The callback is equal only if it is the same shared object. The selection index is left out,
    // being derived from the rooms, positions and attributes compared here.
    return same(parentSize, other.parentSize) && callback == other.callback
           && currentGroupIds == other.currentGroupIds && renderMode == other.renderMode
           && rooms == other.rooms
           && sameAttributedPositions(devicePositions, positionAttributes, other.devicePositions,
                                      other.positionAttributes)
           && devices == other.devices && groups == other.groups && mode == other.mode
           && same(size, other.size) && scale == other.scale && same(offset, other.offset)
           && rotation == other.rotation && selectedIds == other.selectedIds
           && currentSelectedIds == other.currentSelectedIds
           && same(parentOffset, other.parentOffset) && labelsVisible == other.labelsVisible
           && showErrorBadges == other.showErrorBadges && minLimit == other.minLimit
           && maxFactor == other.maxFactor && same(initialFocalPoint, other.initialFocalPoint)
           && same(selectionOffset, other.selectionOffset) && focusedId == other.focusedId;
}

} // namespace orbilume::application
