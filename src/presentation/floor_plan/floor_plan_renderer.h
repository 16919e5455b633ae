#pragma once

#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "core/clock.h"
#include "core/subscription.h"
#include "presentation/floor_plan/floor_plan_label_layout.h"
#include "presentation/floor_plan/floor_plan_painter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::application {
class StructureNotifier;
}

namespace orbilume::presentation {

class FloorPlanButtonMenu;
class FloorPlanLayers;

/// What a floor-plan view needs from the session: a new state holder for
/// each time its content appears, the shared structure state and the clock
/// that times long presses.
struct FloorPlanRendererSources
{
    std::function<std::shared_ptr<application::FloorPlanRendererCubit>(
        application::FloorPlanRendererState)>
        makeCubit;
    std::shared_ptr<application::StructureNotifier> structure;
    core::Clock *clock = nullptr;
};

/// The one floor-plan view every floor-plan screen embeds: rooms, device
/// positions in their groups' colours, room labels, the selection rectangle
/// and the button menu, driven by its own state holder, painted and
/// hit-tested through the layers of `FloorPlanLayers`. While it is hidden
/// (covered by another page, or the application inactive) it shows the
/// product logo and holds neither state holder nor layers.
class FloorPlanRenderer : public QWidget
{
    Q_OBJECT

public:
    struct Parameters
    {
        application::FloorPlanCallback callback;
        application::FloorPlanRenderMode renderMode = application::FloorPlanRenderMode::normal;
        bool showErrorBadges = false;
        bool clearSelectionOnFocusLost = false;
        core::OrderedSet<QString> currentGroupIds;
    };

    /// A press held this long without moving is a long press.
    static constexpr core::Milliseconds kLongPressTimeout{500};
    /// How many room labels a progressive frame lays out anew at most.
    static constexpr int kLabelsPerFrame = 24;

    FloorPlanRenderer(FloorPlanRendererSources sources, Parameters parameters,
                      QWidget *parent = nullptr);
    ~FloorPlanRenderer() override;

    /// The state holder while the content is shown, else none.
    application::FloorPlanRendererCubit *cubit() const { return m_cubit.get(); }
    bool isFocused() const { return m_focused; }
    /// Tells the view whether its page is in the foreground.
    void setFocused(bool focused);
    /// Renders the current floor into `painter` as the view would show it
    /// in an area of `size` (used by the view itself and by pictures of it).
    /// A `progressive` frame may leave work for the next ones (a zoom shows
    /// the plan drawn before, scaled, and the labels follow in batches);
    /// pictures are `exact`.
    void render(QPainter &painter, QSizeF size,
                FloorPlanPainter::Quality quality = FloorPlanPainter::Quality::exact);
    /// The last progressive frame left work for the next ones.
    bool hasPendingWork() const;
    /// Fits the plan clear of `control` as well: a floating control of the
    /// page over the view (its add button), followed wherever it goes.
    void keepClearOf(QWidget *control);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The button menu's distance from the view's edges.
    static constexpr int kMenuMargin = 12;

    /// The part of an area of `size` that the floating controls (the button
    /// menu, and those the page named) leave free at the foot: the plan is
    /// fitted into it and centred in it.
    QSizeF fitArea(QSizeF size) const;
    void createContent();
    void dropContent();
    void initContent();
    void onState(const application::FloorPlanRendererState &state);
    void applyTheme();
    void press(QPointF local, bool isLongPress);
    application::FloorPlanPointerEvent pointerEvent(const QMouseEvent *event) const;

    FloorPlanRendererSources m_sources;
    Parameters m_parameters;
    std::shared_ptr<application::FloorPlanRendererCubit> m_cubit;
    /// There while `m_cubit` is.
    std::unique_ptr<FloorPlanLayers> m_layers;
    core::Subscription m_states;
    FloorPlanButtonMenu *m_menu = nullptr;
    std::vector<QPointer<QWidget>> m_floating;
    bool m_focused = true;

    FloorPlanPainter m_painter;
    FloorPlanLabelLayout m_labels;
    // What the painter's caches were built from.
    core::SharedValue<application::FloorPlanRoomMap> m_paintedRooms;
    core::SharedValue<application::FloorPlanPositionMap> m_paintedPositions;
    core::SharedValue<application::FloorPlanAttributeList> m_paintedAttributes;
    core::SharedValue<application::FloorPlanDeviceMap> m_paintedDevices;
    core::SharedValue<application::FloorPlanGroupMap> m_paintedGroups;
    core::OrderedSet<QString> m_paintedHighlight;

    // The pointer gesture in progress.
    QPointF m_lastPosition;
    bool m_pressed = false;
};

} // namespace orbilume::presentation
