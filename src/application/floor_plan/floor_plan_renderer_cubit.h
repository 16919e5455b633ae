#pragma once

#include "floor_plan_renderer_state.h"

#include "core/factory_params.h"
#include "core/state_holder.h"

#include <Qt>

#include <memory>

namespace orbilume::application {

class FloorPlanService;
class StructureNotifier;

/// A pointer press, move or release over the plan, in window coordinates.
struct FloorPlanPointerEvent
{
    QPointF position;
    /// The movement since the previous event (moves only).
    QPointF delta;
    Qt::MouseButtons buttons = Qt::NoButton;
    bool isTrackpad = false;
};

/// A trackpad pan-zoom update: the pan since the previous update and the
/// scale factor since the previous update.
struct FloorPlanPanZoomEvent
{
    QPointF panDelta;
    double scale = 1.0;
};

/// A mouse-wheel step (a pointer signal of kind scroll) at a position.
struct FloorPlanScrollEvent
{
    QPointF position;
    double scrollDeltaY = 0.0;
};

/// The state holder of one floor-plan view: takes the floor from the
/// floor-plan service, turns pointer, wheel, trackpad and button input into
/// new states, and keeps zoom, pan, quarter turn and highlight in step with
/// the shared structure state, so that every view shows the same part of
/// the same floor.
class FloorPlanRendererCubit : public core::StateHolder<FloorPlanRendererState>
{
public:
    using FactoryParams = core::FactoryParams<FloorPlanRendererState>;

    FloorPlanRendererCubit(std::shared_ptr<FloorPlanService> service,
                           std::shared_ptr<StructureNotifier> structure,
                           FloorPlanRendererState initial);
    ~FloorPlanRendererCubit() override;

    /// The view's layout: area size, current groups and the area's place
    /// in the window.
    void init(core::OrderedSet<QString> currentGroupIds, double width, double height,
              QPointF parentOffset);

    void onPointerDown(const FloorPlanPointerEvent &event);
    void onPointerMove(const FloorPlanPointerEvent &event);
    void onPointerUp(const FloorPlanPointerEvent &event);
    void onPointerSignal(const FloorPlanScrollEvent &event);
    void onPanZoomStart();
    void onPanZoomUpdate(const FloorPlanPanZoomEvent &event);
    void onPanZoomEnd();

    void rotate(int quarterTurns);
    void center();
    void toggleLabels();
    void select(const FloorPlanRenderEvent &event);
    std::optional<FloorPlanRoom> getRoom(const QString &id) const;

private:
    void onRooms();
    void resetSharedData();

    std::shared_ptr<FloorPlanService> m_service;
    std::shared_ptr<StructureNotifier> m_structure;
};

} // namespace orbilume::application
