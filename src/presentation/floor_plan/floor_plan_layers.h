#pragma once

#include "application/floor_plan/floor_plan_renderer_state.h"
#include "core/clock.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <optional>

namespace orbilume::presentation {

/// Moves the plan by the state's offset from the centre of the area.
class FloorPlanTransformLayer : public QObject
{
    Q_OBJECT

public:
    explicit FloorPlanTransformLayer(QObject *parent);
    void apply(QTransform &transform, const application::FloorPlanRendererState &state,
               QSizeF area) const;
};

/// Scales the plan by the state's scale about its centre.
class FloorPlanScaleLayer : public QObject
{
    Q_OBJECT

public:
    explicit FloorPlanScaleLayer(QObject *parent);
    void apply(QTransform &transform, const application::FloorPlanRendererState &state) const;
};

/// The plan's own box, the state's `size` wide and high, centred under the
/// layers above it; a press on the view becomes a hit of what the plan
/// shows there.
class FloorPlanInteractionLayer : public QObject
{
    Q_OBJECT

public:
    explicit FloorPlanInteractionLayer(QObject *parent);
    void apply(QTransform &transform, const application::FloorPlanRendererState &state) const;
    /// The rooms or positions under `local` (a point of the view).
    std::optional<application::FloorPlanRenderEvent>
    hit(const application::FloorPlanRendererState &state, QPointF local, bool isLongPress) const;
};

/// Tells taps and long presses from drags: a left press that stays within
/// the drag distance is a tap when released, and a long press once it has
/// been held for `longPress` on the clock.
class FloorPlanGestureDetector : public QObject
{
    Q_OBJECT

public:
    FloorPlanGestureDetector(core::Clock *clock, core::Milliseconds longPress,
                             std::function<void(QPointF local)> onLongPress, QObject *parent);

    void pressed(QPointF local, bool leftButton);
    void moved(QPointF local);
    /// Whether the press that ends here was a tap.
    bool released(bool leftButton);

private:
    core::Clock *m_clock;
    core::Milliseconds m_longPressTimeout;
    std::function<void(QPointF)> m_onLongPress;
    QPointF m_pressPosition;
    bool m_isTap = false;
    core::Timer m_longPress;
};

/// The layers of a shown plan under one object ("floorPlanRendererInternal")
/// that lives while the view holds its state holder: from the outside in the
/// translation ("TransformRenderer"), the scale ("ScaleRenderer"), the
/// plan's own box ("InteractionRenderer") and the press detector
/// ("GestureDetector"). The view paints and hit-tests through them.
class FloorPlanLayers : public QObject
{
    Q_OBJECT

public:
    FloorPlanLayers(core::Clock *clock, core::Milliseconds longPress,
                    std::function<void(QPointF local)> onLongPress, QObject *parent);

    /// From plan coordinates to those of an area of `area`, with the quarter
    /// turns between the scale and the plan's box.
    QTransform planToArea(const application::FloorPlanRendererState &state, QSizeF area) const;
    const FloorPlanInteractionLayer &interaction() const { return *m_interaction; }
    FloorPlanGestureDetector &gestures() { return *m_gestures; }

private:
    FloorPlanTransformLayer *m_transform;
    FloorPlanScaleLayer *m_scale;
    FloorPlanInteractionLayer *m_interaction;
    FloorPlanGestureDetector *m_gestures;
};

} // namespace orbilume::presentation
