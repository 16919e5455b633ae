/*
 * Drives one floor-plan view: service and structure streams come in through subscriptions, input
 * through the `on...` methods, and both end in a new `FloorPlanRendererState` passed to `emit()`.
 * The geometry and selection rules sit in the state; this class picks the transformation and
 * decides when rotation, offset and scale go back to the shared `StructureNotifier`. As the shared
 * values return through the same subscriptions, those for rotation, offset and scale compare with
 * the current state before they emit. `init()` gives the state the area's size and groups, which
 * later floors are fitted and attributed with.
 */
#include "floor_plan_renderer_cubit.h"

#include "floor_plan_service.h"

#include "application/building_structure/structure_notifier.h"
#include "core/stream_listeners.h"

namespace orbilume::application {

namespace {

/// A point compared exactly, for the change filters of the subscriptions
/// (`QPointF`'s own comparison is fuzzy).
struct ExactPoint
{
    double x = 0.0;
    double y = 0.0;
    bool operator==(const ExactPoint &) const = default;
};

bool same(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

} // namespace

FloorPlanRendererCubit::FloorPlanRendererCubit(std::shared_ptr<FloorPlanService> service,
                                               std::shared_ptr<StructureNotifier> structure,
                                               FloorPlanRendererState initial)
    : core::StateHolder<FloorPlanRendererState>(std::move(initial))
    , m_service(std::move(service))
    , m_structure(std::move(structure))
{
    // A floor built anew carries a new rooms map; the error check republishes
    // the same map, which counts only when it changes `hasAnyErrors`.
    core::listenToStream<FloorPlanRooms, quintptr>(
        listeners(), m_service->stream(), [this](const quintptr &) { onRooms(); },
        [](const FloorPlanRooms &floor) {
            // The map's address stands for its content, so a floor is compared without walking its
            // rooms.
            return reinterpret_cast<quintptr>(floor.roomsIdentity());
        });
    core::listenToStream<FloorPlanRooms, bool>(
        listeners(), m_service->stream(), [this](const bool &) { onRooms(); },
        [](const FloorPlanRooms &floor) { return floor.hasAnyErrors(); });
    // A new focus goes through `updateRooms()`, which compares it with the state's old `focusedId`
    // to choose between zooming to a room and taking the shared offset.
    core::listenToStream<StructureState, QString>(
        listeners(), m_structure->stream(), [this](const QString &) { onRooms(); },
        [](const StructureState &structure) { return structure.focusedId; });
    // This also drops the rectangle's temporary highlight, because `setSelectedIds()` clears it.
    core::listenToStream<StructureState, core::OrderedSet<QString>>(
        listeners(), m_structure->stream(),
        [this](const core::OrderedSet<QString> &ids) { emit(state().setSelectedIds(ids)); },
        [](const StructureState &structure) { return structure.selectedIds; });
    core::listenToStream<StructureState, int>(
        listeners(), m_structure->stream(),
        [this](const int &rotation) {
            // Stops the echo: a rotation this view has just published comes back equal and emits
            // nothing.
            if (rotation != state().rotation) {
                emit(state().setRotation(rotation));
            }
        },
        [](const StructureState &structure) { return structure.rotation; });
    core::listenToStream<StructureState, ExactPoint>(
        listeners(), m_structure->stream(),
        [this](const ExactPoint &offset) {
            const QPointF point(offset.x, offset.y);
            if (!same(point, state().offset)) {
                FloorPlanRendererState next = state();
                next.offset = point;
                emit(std::move(next));
            }
        },
        [](const StructureState &structure) {
            return ExactPoint{structure.offset.x(), structure.offset.y()};
        });
    core::listenToStream<StructureState, double>(
        listeners(), m_structure->stream(),
        [this](const double &shared) {
            // A shared scale of 0 stands for "fitted", and each view then works out the fit from
            // its own area, so two views of different size can hold different scales here.
            const double scale = shared > 0.0 ? shared : state().fittedScale();
            if (scale != state().scale) {
                FloorPlanRendererState next = state();
                next.scale = scale;
                emit(std::move(next));
            }
        },
        [](const StructureState &structure) { return structure.scale; });
}

FloorPlanRendererCubit::~FloorPlanRendererCubit()
{
    // The subscriptions call back into this object: end them first.
    listeners().dispose();
}

void FloorPlanRendererCubit::init(core::OrderedSet<QString> currentGroupIds, double width,
                                  double height, QPointF parentOffset)
{
    // The size and the groups have to be in place before `updateRooms()`: it fits the plan to
    // `parentSize` and derives what is selectable from `currentGroupIds`.
    FloorPlanRendererState next = state().updateParentSize(width, height);
    next.currentGroupIds = std::move(currentGroupIds);
    next.parentOffset = parentOffset;
    next = next.setSelectedIds(m_structure->selectedIds());
    emit(next.updateRooms(m_service->state(), m_structure->state()));
    resetSharedData();
}

void FloorPlanRendererCubit::onRooms()
{
    emit(state().updateRooms(m_service->state(), m_structure->state()));
    resetSharedData();
}

void FloorPlanRendererCubit::resetSharedData()
{
    // `state()` is read anew for each value, since a setter may call back into the subscriptions
    // above.
    m_structure->setRotation(state().rotation);
    m_structure->setOffset(state().offset);
    m_structure->setScale(state().sharedScale());
}

void FloorPlanRendererCubit::onPointerDown(const FloorPlanPointerEvent &event)
{
    // In the other modes a press changes nothing; a following move still pans, as
    // `onPointerMove()` takes every mode but `selecting` for a pan.
    if (state().renderMode != FloorPlanRenderMode::multiSelect) {
        return;
    }
    FloorPlanRendererState next = state();
    // The buttons must be exactly the left one: left and right held together pan as well.
    if (event.isTrackpad || event.buttons != Qt::LeftButton) {
        next.mode = FloorPlanGestureMode::moving;
    } else {
        next.mode = FloorPlanGestureMode::selecting;
        // From window to area coordinates, the frame in which `selectionRect()` works.
        next.initialFocalPoint = event.position - state().parentOffset;
    }
    emit(std::move(next));
}

void FloorPlanRendererCubit::onPointerMove(const FloorPlanPointerEvent &event)
{
    // The state's method takes one point with two meanings: the rectangle's moving corner while
    // selecting, otherwise the complete new offset, not the step.
    if (state().mode == FloorPlanGestureMode::selecting) {
        emit(state().handlePointerMoveEvent(event.position - state().parentOffset));
    } else {
        emit(state().handlePointerMoveEvent(state().offset + event.delta));
    }
}

void FloorPlanRendererCubit::onPointerUp(const FloorPlanPointerEvent &event)
{
    Q_UNUSED(event);
    // Ending first matters: it snaps the offset, and the snapped value is the one to share.
    emit(state().endGesture());
    m_structure->setOffset(state().offset);
    m_structure->setScale(state().sharedScale());
}

void FloorPlanRendererCubit::onPointerSignal(const FloorPlanScrollEvent &event)
{
    // The two factors are reciprocal, so a step in and a step out cancel unless a limit cuts one
    // of them.
    const double factor = event.scrollDeltaY < 0 ? 1.1 : 1.0 / 1.1;
    emit(state().handleMouseScaling(event.position, state().scale * factor));
}

void FloorPlanRendererCubit::onPanZoomStart()
{
    FloorPlanRendererState next = state();
    next.mode = FloorPlanGestureMode::moving;
    emit(std::move(next));
}

void FloorPlanRendererCubit::onPanZoomUpdate(const FloorPlanPanZoomEvent &event)
{
    // While a rectangle is being drawn, pan-zoom updates are dropped, so the plan does not slide
    // away under it.
    if (state().mode != FloorPlanGestureMode::moving
        && state().mode != FloorPlanGestureMode::idle) {
        return;
    }
    emit(state().handlePanZoomUpdate(state().offset + event.panDelta, state().scale * event.scale));
}

void FloorPlanRendererCubit::onPanZoomEnd()
{
    emit(state().handlePanZoomEnd());
}

void FloorPlanRendererCubit::rotate(int quarterTurns)
{
    // `%` keeps the sign in C++, hence the second round: from 0, a turn of -1 gives -1, then 3.
    const int rotation = ((state().rotation + quarterTurns) % 4 + 4) % 4;
    if (rotation != state().rotation) {
        emit(state().setRotation(rotation));
    }
    resetSharedData();
}

void FloorPlanRendererCubit::center()
{
    // The quarter turn stays; only zoom and pan go back.
    emit(state().center());
    resetSharedData();
}

void FloorPlanRendererCubit::toggleLabels()
{
    FloorPlanRendererState next = state();
    next.labelsVisible = !next.labelsVisible;
    emit(std::move(next));
}

void FloorPlanRendererCubit::select(const FloorPlanRenderEvent &event)
{
    emit(state().select(event));
}

std::optional<FloorPlanRoom> FloorPlanRendererCubit::getRoom(const QString &id) const
{
    return state().rooms->value(id);
}

} // namespace orbilume::application
