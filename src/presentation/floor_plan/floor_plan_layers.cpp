/*
 * Composes the mapping from plan to view and sorts presses into taps, long presses and drags.
 * FloorPlanLayers owns the three transform layers and the detector as child objects and runs the
 * layers from the outside in on one QTransform, so the order of the calls in planToArea is the
 * mapping. The detector follows one press at a time: pressed arms it, moved or the timer may end
 * it, and released reports what is left.
 */
#include "presentation/floor_plan/floor_plan_layers.h"

#include "application/floor_plan/floor_plan_hit_test.h"

#include <QApplication>
#include <QLineF>

namespace orbilume::presentation {

using application::FloorPlanRendererState;

FloorPlanTransformLayer::FloorPlanTransformLayer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("TransformRenderer"));
}

void FloorPlanTransformLayer::apply(QTransform &transform, const FloorPlanRendererState &state,
                                    QSizeF area) const
{
    transform.translate(area.width() / 2 + state.offset.x(), area.height() / 2 + state.offset.y());
}

FloorPlanScaleLayer::FloorPlanScaleLayer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("ScaleRenderer"));
}

void FloorPlanScaleLayer::apply(QTransform &transform, const FloorPlanRendererState &state) const
{
    transform.scale(state.scale, state.scale);
}

FloorPlanInteractionLayer::FloorPlanInteractionLayer(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("InteractionRenderer"));
}

void FloorPlanInteractionLayer::apply(QTransform &transform,
                                      const FloorPlanRendererState &state) const
{
    // Puts the middle of the plan's box at the origin, so that the turn and the scale, which act
    // on a point afterwards, work about the plan's centre.
    transform.translate(-state.size.width() / 2, -state.size.height() / 2);
}

std::optional<application::FloorPlanRenderEvent>
FloorPlanInteractionLayer::hit(const FloorPlanRendererState &state, QPointF local,
                               bool isLongPress) const
{
    return application::floorPlanHitTest(state, state.areaToPlan(local), isLongPress);
}

FloorPlanGestureDetector::FloorPlanGestureDetector(core::Clock *clock, core::Milliseconds longPress,
                                                   std::function<void(QPointF)> onLongPress,
                                                   QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_longPressTimeout(longPress)
    , m_onLongPress(std::move(onLongPress))
{
    setObjectName(QStringLiteral("GestureDetector"));
}

// Without a clock there is no long press, but taps still work. A press of another button clears
// m_isTap, and the timer's callback then does nothing.
void FloorPlanGestureDetector::pressed(QPointF local, bool leftButton)
{
    m_isTap = leftButton;
    m_pressPosition = local;
    if (m_isTap && m_clock != nullptr) {
        m_longPress = m_clock->startTimer(m_longPressTimeout, [this, local] {
            if (m_isTap) {
                // Cleared before the callback runs, so that the release after a long press does
                // not count as a tap as well.
                m_isTap = false;
                // The press may end the view's content, and this detector with it.
                const auto onLongPress = m_onLongPress;
                onLongPress(local);
            }
        });
    }
}

void FloorPlanGestureDetector::moved(QPointF local)
{
    if (QLineF(local, m_pressPosition).length() >= QApplication::startDragDistance()) {
        m_isTap = false;
        m_longPress.cancel();
    }
}

bool FloorPlanGestureDetector::released(bool leftButton)
{
    m_longPress.cancel();
    const bool isTap = m_isTap && leftButton;
    m_isTap = false;
    return isTap;
}

FloorPlanLayers::FloorPlanLayers(core::Clock *clock, core::Milliseconds longPress,
                                 std::function<void(QPointF)> onLongPress, QObject *parent)
    : QObject(parent)
    , m_transform(new FloorPlanTransformLayer(this))
    , m_scale(new FloorPlanScaleLayer(this))
    , m_interaction(new FloorPlanInteractionLayer(this))
    , m_gestures(new FloorPlanGestureDetector(clock, longPress, std::move(onLongPress), this))
{
    setObjectName(QStringLiteral("floorPlanRendererInternal"));
}

// Each call on a QTransform acts on a point before the earlier ones: the point is centred, turned,
// scaled, then moved. With a size of 10 by 8, scale 50, no offset, one quarter turn and an area of
// 800 by 600, plan point (6, 4) becomes (1, 0), (0, 1), (0, 50) and at last (400, 350).
QTransform FloorPlanLayers::planToArea(const FloorPlanRendererState &state, QSizeF area) const
{
    QTransform transform;
    m_transform->apply(transform, state, area);
    m_scale->apply(transform, state);
    transform.rotate(90.0 * state.rotation);
    m_interaction->apply(transform, state);
    return transform;
}

} // namespace orbilume::presentation
