/*
 * Turns pointer, wheel and pinch input into calls on a state holder, and paints the floor that it
 * reports back. Each reported state goes through onState, which passes only changed data to the
 * painter and the label layout and then asks for a repaint. The state holder, the layers and the
 * subscription live from createContent to dropContent; setFocused switches between the two, so
 * handlers test m_cubit first. Whatever moves the view or the controls floating over it ends in
 * initContent, which hands the state holder a freshly fitted area.
 */
#include "presentation/floor_plan/floor_plan_renderer.h"

#include "application/building_structure/structure_notifier.h"
#include "core/detach.h"
#include "core/guarded_call.h"
#include "presentation/floor_plan/floor_plan_button_menu.h"
#include "presentation/floor_plan/floor_plan_layers.h"
#include "presentation/kit/qv_icon_renderer.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace orbilume::presentation {

using application::FloorPlanGestureMode;
using application::FloorPlanRendererState;

// The menu has to exist before createContent, which shows it and, through fitArea, reads its
// height. m_focused starts out true, so the content is made here without a call to setFocused.
FloorPlanRenderer::FloorPlanRenderer(FloorPlanRendererSources sources, Parameters parameters,
                                     QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_parameters(std::move(parameters))
{
    setObjectName(QStringLiteral("floorPlanRenderer"));
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    // Qt turns touches that a widget does not accept into mouse events, so the mouse handlers
    // below serve both.
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    // The menu outlives the content, so its actions test m_cubit at the time of the tap.
    m_menu = new FloorPlanButtonMenu({[this] {
                                          if (m_cubit) {
                                              m_cubit->toggleLabels();
                                          }
                                      },
                                      [this] {
                                          if (m_cubit) {
                                              m_cubit->rotate(-1);
                                          }
                                      },
                                      [this] {
                                          if (m_cubit) {
                                              m_cubit->rotate(1);
                                          }
                                      },
                                      [this] {
                                          if (m_cubit) {
                                              m_cubit->center();
                                          }
                                      }},
                                     this);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        applyTheme();
        update();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // A hidden view is left alone: it must not make content again just because the
                // application became active. showEvent does that.
                if (isVisible()) {
                    setFocused(state == Qt::ApplicationActive);
                }
            });
    applyTheme();
    createContent();
}

FloorPlanRenderer::~FloorPlanRenderer()
{
    // A control may be destroyed before the view; its QPointer is then null and is skipped.
    for (const QPointer<QWidget> &control : m_floating) {
        if (control) {
            control->removeEventFilter(this);
        }
    }
    dropContent();
}

// The painter holds its own copy of the colours, so this must run before the repaint that follows
// a theme change.
void FloorPlanRenderer::applyTheme()
{
    const QvThemeData &theme = qvTheme();
    m_painter.setColors(FloorPlanColors::forTheme(theme.isDark(), theme.colorScheme.primary));
}

void FloorPlanRenderer::createContent()
{
    if (m_cubit || !m_sources.makeCubit) {
        return;
    }
    // The view's origin in window coordinates, the same coordinates in which pointer positions are
    // later sent to the state holder.
    const QPointF origin = mapTo(window(), QPoint(0, 0));
    const QSizeF area = fitArea(size());
    m_cubit = m_sources.makeCubit(FloorPlanRendererState::init(
        m_parameters.callback, m_parameters.renderMode, m_parameters.showErrorBadges,
        m_parameters.currentGroupIds, area.width(), area.height(), origin.x()));
    m_layers = std::make_unique<FloorPlanLayers>(
        m_sources.clock, kLongPressTimeout, [this](QPointF local) { press(local, true); }, this);
    // The layers are in place before the first state can arrive, because a repaint uses them as
    // soon as m_cubit is set.
    m_states = follow(this, m_cubit->stream(), &FloorPlanRenderer::onState);
    // Shown before initContent, because fitArea reserves the menu's band only while the menu is
    // not hidden. The area worked out above was still without it.
    m_menu->show();
    initContent();
    // The current state is applied by hand, so the painter gets its floor without waiting for a
    // change.
    onState(m_cubit->state());
}

void FloorPlanRenderer::dropContent()
{
    // The subscription ends first, so that no state reaches onState while the rest is taken down.
    m_states.cancel();
    m_layers.reset();
    // A drag cut off here is forgotten: its later moves and release are ignored even if new
    // content has appeared by then.
    m_pressed = false;
    // The member is emptied before closing starts, so code that runs during the close already sees
    // a view without content.
    if (auto cubit = std::exchange(m_cubit, nullptr)) {
        core::detachClose(std::move(cubit), QStringLiteral("Closing a floor-plan view"));
    }
    m_paintedRooms = {};
    m_paintedPositions = {};
    m_paintedDevices = {};
    m_paintedGroups = {};
    m_paintedHighlight = {};
    m_labels.clear();
    m_menu->hide();
}

void FloorPlanRenderer::initContent()
{
    if (m_cubit) {
        const QSizeF area = fitArea(size());
        m_cubit->init(m_parameters.currentGroupIds, area.width(), area.height(),
                      mapTo(window(), QPoint(0, 0)));
    }
}

// The control is not owned. Adding one twice does no harm to the fit, since fitArea takes the
// largest band and does not add them up.
void FloorPlanRenderer::keepClearOf(QWidget *control)
{
    m_floating.emplace_back(control);
    control->installEventFilter(this);
    initContent();
}

bool FloorPlanRenderer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    // A new parent can move the control into or out of this window, which decides whether fitArea
    // counts it.
    case QEvent::ParentChange: initContent(); break;
    default: break;
    }
    // The event is only observed; the control still gets it.
    return QWidget::eventFilter(watched, event);
}

// With a view 600 high and a menu 40 high, the band is 40 + 2 * 12 = 64, which leaves 536. A
// control whose top is at 500 raises the band to 600 - 500 + 12 = 112, which leaves 488.
QSizeF FloorPlanRenderer::fitArea(QSizeF size) const
{
    // The band at the foot that the floating controls take, with the menu's
    // margin above them.
    int band = 0;
    const auto takes = [this, &band](const QWidget *control) {
        // mapTo needs a common ancestor, so a control in another window is dropped before its
        // position is worked out.
        if (control == nullptr || control->window() != window()
            || !control->isVisibleTo(window())) {
            return;
        }
        const QRect over(control->mapTo(window(), QPoint()) - mapTo(window(), QPoint()),
                         control->size());
        if (over.intersects(rect())) {
            // Everything from the control's top edge down is reserved, whatever the control's own
            // height.
            band = std::max(band, height() - over.top() + kMenuMargin);
        }
    };
    if (!m_menu->isHidden()) {
        band = m_menu->sizeHint().height() + 2 * kMenuMargin;
    }
    for (const QPointer<QWidget> &control : m_floating) {
        takes(control.data());
    }
    // A view too low for both keeps its whole height, the controls over it.
    if (band <= 0 || size.height() - band < size.height() / 2) {
        // A view 100 high with a band of 64 would keep 36, less than half, so the full 100 is
        // returned.
        return size;
    }
    return {size.width(), size.height() - band};
}

void FloorPlanRenderer::setFocused(bool focused)
{
    if (focused == m_focused) {
        return;
    }
    // The selection lives in the shared structure state and would outlast this view's content, so
    // it is cleared explicitly, while the state holder still exists.
    if (!focused && m_parameters.clearSelectionOnFocusLost && m_sources.structure) {
        m_sources.structure->setSelectedIds({});
    }
    m_focused = focused;
    if (focused) {
        createContent();
    } else {
        dropContent();
    }
    update();
}

void FloorPlanRenderer::onState(const FloorPlanRendererState &state)
{
    // Only a new floor rebuilds the painter's caches; pans and zooms reuse them.
    const bool floorChanged =
        !(state.rooms == m_paintedRooms)
        || !application::sameAttributedPositions(state.devicePositions, state.positionAttributes,
                                                 m_paintedPositions, m_paintedAttributes)
        || !(state.devices == m_paintedDevices) || !(state.groups == m_paintedGroups);
    if (floorChanged) {
        m_paintedRooms = state.rooms;
        m_paintedPositions = state.devicePositions;
        m_paintedAttributes = state.positionAttributes;
        m_paintedDevices = state.devices;
        m_paintedGroups = state.groups;
        m_painter.setFloor(*state.rooms, *state.devicePositions, *state.positionAttributes,
                           *state.devices, *state.groups);
        m_labels.measure(*state.rooms);
    }
    // Both selections are highlighted alike, as one set.
    core::OrderedSet<QString> highlighted = state.selectedIds;
    highlighted.insertAll(state.currentSelectedIds);
    // A new floor gets the highlight again even if the ids are the same, after setFloor has
    // rebuilt the positions.
    if (!(highlighted == m_paintedHighlight) || floorChanged) {
        m_painter.setHighlighted(highlighted);
        m_paintedHighlight = std::move(highlighted);
    }
    m_menu->setLabelsVisible(state.labelsVisible);
    update();
}

void FloorPlanRenderer::render(QPainter &painter, QSizeF size, FloorPlanPainter::Quality quality)
{
    if (!m_cubit) {
        return;
    }
    const FloorPlanRendererState &state = m_cubit->state();
    const QRectF area(QPointF(0, 0), size);
    // The plan is fitted to and centred in this smaller area but clipped to the whole one, so it
    // runs on beneath the floating controls.
    const QRectF fitted(QPointF(0, 0), fitArea(size));
    const bool progressive = quality == FloorPlanPainter::Quality::progressive;
    // A progressive frame gets a budget of 24 new label layouts; an exact one has no limit.
    m_labels.beginFrame(progressive ? std::optional<int>(kLabelsPerFrame) : std::nullopt);
    painter.save();
    painter.setClipRect(area);
    m_painter.paint(painter, m_layers->planToArea(state, fitted.size()), state.rotation,
                    state.scale, area, quality);

    // Labels are left out while the plan is being moved.
    if (state.mode != FloorPlanGestureMode::moving && state.labelsVisible) {
        const QPointF centre = fitted.center();
        // A tenth of a metre in pixels: at 50 pixels per metre the inset is 5, and a room 200 wide
        // leaves 190 for its label.
        const double inset = 0.1 * state.scale;
        for (const auto &[roomId, room] : *state.rooms) {
            const std::optional<double> roomWidth = state.getRoomWidth(roomId);
            if (!roomWidth) {
                continue;
            }
            // Label positions are relative to the centre of the fitted area, not of the whole
            // view.
            const QPointF topLeft = centre + state.getLabelPos(roomId) + QPointF(inset, inset);
            // Labels outside the view are skipped before they reach the label layout.
            if (topLeft.x() > size.width() || topLeft.y() > size.height()
                || topLeft.x() + *roomWidth < 0 || topLeft.y() + 40 < 0) {
                continue;
            }
            m_labels.paint(painter, roomId, room.name, topLeft, *roomWidth - 2 * inset);
        }
    }
    if (state.mode == FloorPlanGestureMode::selecting) {
        const QColor primary = qvTheme().colorScheme.primary;
        QColor fill = primary;
        fill.setAlpha(10);
        painter.setPen(QPen(primary, 2));
        painter.setBrush(fill);
        painter.drawRect(state.selectionRect());
    }
    painter.restore();
}

void FloorPlanRenderer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (!m_focused) {
        const QPixmap logo =
            QvIconRenderer::instance().pixmap(AppIcons::orbilumeLogo, Insets::px(Insets::xxxxl()),
                                              qvTheme().colorScheme.primary, devicePixelRatioF());
        // The pixmap's size is in device pixels: 128 at a ratio of 2 is 64 logical, which in a
        // view 400 wide puts the logo at x = 168.
        const QSizeF logical = QSizeF(logo.size()) / logo.devicePixelRatio();
        painter.drawPixmap(
            QRectF(QPointF(width() - logical.width(), height() - logical.height()) / 2, logical)
                .topLeft(),
            logo);
        return;
    }
    render(painter, size(), FloorPlanPainter::Quality::progressive);
    // The update is queued so that it is asked for after this paint event has returned, with the
    // event loop free to run in between. The chain ends once plan and labels are both complete.
    if (hasPendingWork()) {
        // The next frame goes on with what this one left.
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    }
}

bool FloorPlanRenderer::hasPendingWork() const
{
    return m_painter.hasPendingWork() || m_labels.hasPendingWork();
}

void FloorPlanRenderer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize menu = m_menu->sizeHint();
    m_menu->setGeometry(kMenuMargin, height() - menu.height() - kMenuMargin, menu.width(),
                        menu.height());
    initContent();
}

// On the first show setFocused changes nothing, as m_focused is already true; initContent then
// replaces the size and origin taken in the constructor.
void FloorPlanRenderer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocused(true);
    initContent();
}

void FloorPlanRenderer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden only because the window is minimised: the page stays in front.
    if (!window()->isMinimized()) {
        setFocused(false);
    }
}

// The step is measured from m_lastPosition, so callers build the event before they store the new
// position: from (100, 80) to (104, 78) gives (4, -2). A press stores first and so reports a step
// of zero.
application::FloorPlanPointerEvent FloorPlanRenderer::pointerEvent(const QMouseEvent *event) const
{
    const QPointF position = event->scenePosition();
    return {position, position - m_lastPosition, event->buttons(), false};
}

void FloorPlanRenderer::mousePressEvent(QMouseEvent *event)
{
    if (!m_cubit) {
        return;
    }
    m_pressed = true;
    m_lastPosition = event->scenePosition();
    const application::FloorPlanPointerEvent pointer = pointerEvent(event);
    core::callGuarded(QStringLiteral("Floor-plan pointer"),
                      [this, pointer] { m_cubit->onPointerDown(pointer); });
    // Tested after the call above, which covers the case that it ended the content.
    if (m_layers) {
        m_layers->gestures().pressed(event->position(), event->button() == Qt::LeftButton);
    }
}

void FloorPlanRenderer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_cubit || !m_pressed) {
        return;
    }
    // The gestures take positions local to the view, as hit testing does; the state holder takes
    // window coordinates.
    m_layers->gestures().moved(event->position());
    const application::FloorPlanPointerEvent pointer = pointerEvent(event);
    m_lastPosition = event->scenePosition();
    core::callGuarded(QStringLiteral("Floor-plan pointer"),
                      [this, pointer] { m_cubit->onPointerMove(pointer); });
}

void FloorPlanRenderer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_cubit || !m_pressed) {
        return;
    }
    m_pressed = false;
    const application::FloorPlanPointerEvent pointer = pointerEvent(event);
    // The tap is decided first, then the state holder ends its pointer gesture, and only then does
    // the tap select.
    const bool isTap = m_layers->gestures().released(event->button() == Qt::LeftButton);
    core::callGuarded(QStringLiteral("Floor-plan pointer"), [this, pointer, isTap, event] {
        m_cubit->onPointerUp(pointer);
        if (isTap && m_cubit) {
            press(event->position(), false);
        }
    });
}

// Shared by taps and long presses. When nothing is hit, the state holder is not called and the
// selection stays.
void FloorPlanRenderer::press(QPointF local, bool isLongPress)
{
    if (!m_cubit) {
        return;
    }
    if (const std::optional<application::FloorPlanRenderEvent> hit =
            m_layers->interaction().hit(m_cubit->state(), local, isLongPress)) {
        m_cubit->select(*hit);
    }
}

void FloorPlanRenderer::wheelEvent(QWheelEvent *event)
{
    if (!m_cubit) {
        return;
    }
    event->accept();
    // The function holds the bare event pointer, so it has to run before this handler returns.
    core::callGuarded(QStringLiteral("Floor-plan wheel"), [this, event] {
        const bool trackpad = event->phase() != Qt::NoScrollPhase;
        // An event without a scroll phase comes from a plain wheel and zooms; one with a phase is
        // a pan whose zoom factor stays at 1.
        if (!trackpad) {
            // Qt counts a step away from the user as positive; the plan
            // zooms in on it.
            m_cubit->onPointerSignal({event->scenePosition(), -double(event->angleDelta().y())});
            return;
        }
        switch (event->phase()) {
        case Qt::ScrollBegin: m_cubit->onPanZoomStart(); break;
        case Qt::ScrollUpdate:
        case Qt::ScrollMomentum:
            m_cubit->onPanZoomUpdate({QPointF(event->pixelDelta()), 1.0});
            break;
        case Qt::ScrollEnd: m_cubit->onPanZoomEnd(); break;
        case Qt::NoScrollPhase: break;
        }
    });
}

bool FloorPlanRenderer::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture && m_cubit) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        core::callGuarded(QStringLiteral("Floor-plan pinch"), [this, gesture] {
            switch (gesture->gestureType()) {
            case Qt::BeginNativeGesture: m_cubit->onPanZoomStart(); break;
            case Qt::ZoomNativeGesture:
                // The gesture's value is the relative change since the last event: 0.05 becomes a
                // factor of 1.05, with no pan.
                m_cubit->onPanZoomUpdate({{}, 1.0 + gesture->value()});
                break;
            case Qt::EndNativeGesture: m_cubit->onPanZoomEnd(); break;
            default: break;
            }
        });
        // While there is content, native gestures of other kinds are consumed too.
        return true;
    }
    return QWidget::event(event);
}

} // namespace orbilume::presentation
