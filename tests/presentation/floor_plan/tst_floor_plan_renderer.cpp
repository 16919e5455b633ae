/*
 * Drives a complete floor-plan view in a window with simulated clicks, drags, wheel steps and
 * button presses, and checks the state, the reported events and the drawn picture. A helper struct
 * sets up the fixture, the window and the view, and records the events sent to the callback. Tests
 * aim at positions through the state's own mapping from plan to view, so they work at any zoom or
 * rotation. Time comes from a fake clock, and queued work runs when a test flushes events, so many
 * checks must follow a flush. The state holder is replaced when the view is hidden and shown, so
 * pointers to it must not be kept across that.
 */
#include "floor_plan_view_fixture.h"

#include "presentation/floor_plan/floor_plan_button_menu.h"
#include "presentation/floor_plan/floor_plan_layers.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/support/screen_window.h"
#include "support/floor_plan/generated_floor.h"

#include <QLineF>
#include <QPainter>
#include <QTest>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::presentation;

namespace {

// The callback captures this object's address, so a View has to stay where it was built and must
// not be copied or moved.
struct View
{
    explicit View(FloorPlanRenderMode mode = FloorPlanRenderMode::normal,
                  bool clearSelectionOnFocusLost = false, int rooms = 6)
    {
        // Four positions per room: the default of 6 rooms gives 24 positions. The tests name them
        // by ids such as "room-4/pos-2", so fewer rooms or positions could remove their targets.
        fixture.service->updateState(orbilume::test::generatedFloor(
            {.rooms = rooms, .positions = 4 * rooms, .groupsPerLight = 2}));
        FloorPlanRenderer::Parameters parameters;
        parameters.renderMode = mode;
        parameters.clearSelectionOnFocusLost = clearSelectionOnFocusLost;
        parameters.callback = [this](const FloorPlanRenderEvent &event) {
            events.push_back(event);
            // Answers with the ids of the event itself; clickReachesTheCallback() then finds them
            // as the selection.
            return std::optional<core::OrderedSet<QString>>(event.ids);
        };
        renderer = new FloorPlanRenderer(fixture.sources(), parameters);
        window.show(renderer);
        orbilume::test::flushEvents();
    }

    /// Where the view draws the centre of a position, in its own pixels.
    QPoint screenPointOf(const QString &positionId) const
    {
        const FloorPlanRendererState &state = renderer->cubit()->state();
        const domain::Point centre = state.devicePositions->find(positionId)->centre();
        return state.planToArea(QPointF(centre.x, centre.y)).toPoint();
    }

    /// A left-button drag from `from` to `to` in one move.
    void drag(QPoint from, QPoint to) const
    {
        QTest::mousePress(renderer, Qt::LeftButton, {}, from);
        // A move has no button of its own, so the first button argument is empty; the held left
        // button in the second one makes this a drag and not a hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(to),
                         renderer->mapTo(renderer->window(), QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(renderer, &move);
        QTest::mouseRelease(renderer, Qt::LeftButton, {}, to);
    }

    /// One wheel step away from the user at `at`.
    void wheelStep(QPointF at) const
    {
        // An angle delta of 120 is one notch of a common mouse wheel: Qt counts in eighths of a
        // degree, so this is 15 degrees.
        QWheelEvent wheel(at, renderer->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(renderer, &wheel);
    }

    // Declared before the window and therefore destroyed after it; the view's sources hold a plain
    // pointer to this clock.
    presentation::test::FloorPlanViewFixture fixture;
    presentation::test::ScreenWindow window{QSize(800, 600)};
    FloorPlanRenderer *renderer = nullptr;
    std::vector<FloorPlanRenderEvent> events;
};

/// The first room that the view draws (partly) outside `area`, if any.
std::optional<QString> roomOutside(const FloorPlanRendererState &state, QRectF area)
{
    for (const auto &[id, room] : *state.rooms) {
        // Two opposite corners are enough because the plan turns in quarter turns: the box keeps
        // its sides parallel to the area, so with both corners inside the whole box is inside.
        const QRectF box = room.cornerBox().translated(room.offset.x, room.offset.y);
        if (!area.contains(state.planToArea(box.topLeft()))
            || !area.contains(state.planToArea(box.bottomRight()))) {
            return id;
        }
    }
    // A floor without rooms ends here too, which is why callers first check that there are rooms.
    return std::nullopt;
}

} // namespace

class TstFloorPlanRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A view closes its state holder after it is gone: let that finish.
    void cleanup() { orbilume::test::flushEvents(); }

    void clickReachesTheCallback_data()
    {
        QTest::addColumn<int>("rotation");
        for (int rotation = 0; rotation < 4; ++rotation) {
            QTest::addRow("%d quarter turns", rotation) << rotation;
        }
    }
    void clickReachesTheCallback()
    {
        QFETCH(int, rotation);
        View view;
        // Each click adds one quarter turn; for row 0 the loop does nothing.
        for (int turn = 0; turn < rotation; ++turn) {
            QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("RotateToRightButton")),
                              Qt::LeftButton);
        }
        orbilume::test::flushEvents();
        QCOMPARE(view.renderer->cubit()->state().rotation, rotation);
        const QString target = QStringLiteral("room-4/pos-2");
        QTest::mouseClick(view.renderer, Qt::LeftButton, {}, view.screenPointOf(target));
        // Exactly one event: a press and release must not be reported twice.
        QCOMPARE(view.events.size(), size_t(1));
        QCOMPARE(view.events.front().id(), target);
        QVERIFY(view.events.front().structureType == domain::StructureType::devicePosition);
        QVERIFY(!view.events.front().isLongPress);
        QCOMPARE(view.renderer->cubit()->state().selectedIds, core::OrderedSet<QString>{target});
    }

    // The clock is moved on while the button is still down, so the long press is reported before
    // the release. The single event at the end shows that the release does not add a tap.
    void longPress()
    {
        View view;
        const QString target = QStringLiteral("room-1/pos-0");
        const QPoint at = view.screenPointOf(target);
        QTest::mousePress(view.renderer, Qt::LeftButton, {}, at);
        view.fixture.clock.advance(FloorPlanRenderer::kLongPressTimeout);
        QTest::mouseRelease(view.renderer, Qt::LeftButton, {}, at);
        QCOMPARE(view.events.size(), size_t(1));
        QVERIFY(view.events.front().isLongPress);
        QCOMPARE(view.events.front().id(), target);
    }

    void dragPansWithoutATap()
    {
        View view;
        // Taken as a copy, because the drag changes the state.
        const QPointF before = view.renderer->cubit()->state().offset;
        view.drag(QPoint(300, 300), QPoint(340, 320));
        QVERIFY(view.events.empty());
        // From (300, 300) to (340, 320) is a move of (40, 20). The view's own state has it at
        // once; the shared structure state is checked after a flush.
        QCOMPARE(view.renderer->cubit()->state().offset, before + QPointF(40, 20));
        orbilume::test::flushEvents();
        QCOMPARE(view.fixture.structure->state().offset, before + QPointF(40, 20));
    }

    void wheelZooms()
    {
        View view;
        const double before = view.renderer->cubit()->state().scale;
        // One step multiplies the scale by 1.1. The pointer is at the middle of the 800 x 600
        // window.
        view.wheelStep(QPointF(400, 300));
        QCOMPARE(view.renderer->cubit()->state().scale, before * 1.1);
    }

    // The view draws a zoom step over several frames (the old plan scaled,
    // labels in batches); once done it shows what a picture at that zoom shows.
    void progressiveFramesEndExact()
    {
        const auto zoomedIn = [](View &view) { view.wheelStep(QPointF(400, 300)); };
        // Draws the view into a picture of its own, away from the screen, so the test decides how
        // many frames are drawn and in which quality.
        const auto frame = [](View &view, FloorPlanPainter::Quality quality) {
            QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            view.renderer->render(painter, QSizeF(800, 600), quality);
            return image;
        };
        // More rooms than one frame lays labels out for.
        const int rooms = FloorPlanRenderer::kLabelsPerFrame + 30;
        View live(FloorPlanRenderMode::normal, false, rooms);
        // Leaves the view with a finished picture at the old zoom, so the next frames have
        // something to scale.
        frame(live, FloorPlanPainter::Quality::exact);
        zoomedIn(live);
        QImage shown = frame(live, FloorPlanPainter::Quality::progressive);
        QVERIFY(live.renderer->hasPendingWork());
        int frames = 1;
        // The limit of 20 stops a view that never finishes; the check after the loop then fails.
        while (live.renderer->hasPendingWork() && frames < 20) {
            shown = frame(live, FloorPlanPainter::Quality::progressive);
            ++frames;
        }
        QVERIFY(!live.renderer->hasPendingWork());
        QVERIFY(frames > 1);

        // A second view takes the same zoom step but is drawn exactly in one go, as the measure
        // for the progressive result.
        View picture(FloorPlanRenderMode::normal, false, rooms);
        zoomedIn(picture);
        QCOMPARE(shown, frame(picture, FloorPlanPainter::Quality::exact));

        // On screen the view asks for the frames it still needs by itself.
        zoomedIn(live);
        // Paints at once, leaving work open. From here the test calls no drawing function and just
        // runs the event loop, so the remaining frames have to come from the view.
        live.renderer->repaint();
        QVERIFY(live.renderer->hasPendingWork());
        for (int i = 0; i < 20 && live.renderer->hasPendingWork(); ++i) {
            orbilume::test::flushEvents();
        }
        QVERIFY(!live.renderer->hasPendingWork());
    }

    void buttonsAndLabels()
    {
        View view;
        QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("ToggleLabelsButton")),
                          Qt::LeftButton);
        QVERIFY(!view.renderer->cubit()->state().labelsVisible);
        QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("RotateToLeftButton")),
                          Qt::LeftButton);
        // Quarter turns are counted to the right from 0 to 3, so one turn to the left from 0 is 3.
        QCOMPARE(view.renderer->cubit()->state().rotation, 3);
        // Moves the plan 200 pixels to the right first, so that the fit button has an offset to
        // reset.
        QTest::mousePress(view.renderer, Qt::LeftButton, {}, QPoint(300, 300));
        QMouseEvent move(QEvent::MouseMove, QPointF(500, 300), QPointF(500, 300), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.renderer, &move);
        QTest::mouseRelease(view.renderer, Qt::LeftButton, {}, QPoint(500, 300));
        QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("FitScreenButtonKey")),
                          Qt::LeftButton);
        QCOMPARE(view.renderer->cubit()->state().offset, QPointF(0, 0));
    }

    void focusLossShowsTheLogoAndReturnsFresh()
    {
        View view(FloorPlanRenderMode::multiSelect, true);
        view.fixture.structure->setSelectedIds({QStringLiteral("room-1/pos-0")});
        view.wheelStep(QPointF(400, 300));
        QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("RotateToRightButton")),
                          Qt::LeftButton);
        orbilume::test::flushEvents();
        // Copied now, because hiding the view takes away the state holder it is read from.
        const double scale = view.renderer->cubit()->state().scale;

        view.renderer->hide();
        QVERIFY(!view.renderer->isFocused());
        QVERIFY(view.renderer->cubit() == nullptr);
        // The second constructor argument asks for this: the selection made above is dropped with
        // the focus.
        QVERIFY(view.fixture.structure->selectedIds().isEmpty());
        view.renderer->show();
        orbilume::test::flushEvents();
        QVERIFY(view.renderer->isFocused());
        // The earlier state holder is gone, so rotation and scale must come back from outside it.
        QCOMPARE(view.renderer->cubit()->state().rotation, 1);
        QCOMPARE(view.renderer->cubit()->state().scale, scale);
    }

    // A view laid out larger first (the page before its final layout) and
    // then left a strip of a small window still shows every room whole.
    void viewGivenLessRoomShowsEveryRoom()
    {
        // The view is first laid out for 800 x 600 and then shrinks twice, in the window and to a
        // height of 120. A fit computed for the first size would leave rooms outside.
        View view;
        view.window.root->resize(640, 480);
        view.renderer->setFixedHeight(120);
        orbilume::test::flushEvents();
        const FloorPlanRendererState &state = view.renderer->cubit()->state();
        QCOMPARE(state.parentSize, QSizeF(view.renderer->size()));
        // Half a pixel of slack on each side absorbs rounding at the edges.
        const QRectF shown = QRectF(view.renderer->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        QVERIFY(!state.rooms->isEmpty());
        const std::optional<QString> outside = roomOutside(state, shown);
        QVERIFY2(!outside, qPrintable(outside.value_or(QString())));
    }

    void theFitLeavesTheFloatingControlsClear_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withAddButton");
        QTest::newRow("menu, 800 x 600") << QSize(800, 600) << false;
        QTest::newRow("menu and add button, 800 x 600") << QSize(800, 600) << true;
        QTest::newRow("menu, a low strip") << QSize(640, 220) << false;
        QTest::newRow("menu and add button, a low strip") << QSize(640, 220) << true;
    }

    // A fitted plan lies wholly above the button menu and the page's add
    // button, wherever the page places the button.
    void theFitLeavesTheFloatingControlsClear()
    {
        QFETCH(QSize, size);
        QFETCH(bool, withAddButton);
        View view;
        view.window.root->resize(size);
        QList<QWidget *> controls{view.window.root->findChild<FloorPlanButtonMenu *>()};
        if (withAddButton) {
            // The root widget is the parent and deletes the button. It is registered with the view
            // before it has its place, so the view has to take up the geometry set afterwards.
            auto *add = new QvFloatingActionButton({}, view.window.root.get());
            view.renderer->keepClearOf(add);
            add->show();
            add->setGeometry(size.width() - 80, size.height() - 90, 64, 64);
            controls.append(add);
        }
        orbilume::test::flushEvents();
        const FloorPlanRendererState &state = view.renderer->cubit()->state();
        // The promise below holds for a fitted plan, so this has to be true first.
        QVERIFY(state.isFitted());
        QRectF free = QRectF(view.renderer->rect()).adjusted(-0.5, -0.5, 0.5, 0.5);
        QWidget *root = view.window.root.get();
        for (const QWidget *control : controls) {
            QVERIFY(control && control->isVisible());
            // Both widgets are mapped to the root, as the control need not be a child of the view;
            // the difference is the control's top in the view's own coordinates.
            const int top =
                control->mapTo(root, QPoint()).y() - view.renderer->mapTo(root, QPoint()).y();
            // The highest control decides. If the view starts at the root's top, an add button at
            // y = 510 in a 600 pixel window lowers the limit from 600.5 to 509.5.
            free.setBottom(std::min(free.bottom(), top - 0.5));
        }
        QVERIFY(!state.rooms->isEmpty());
        const std::optional<QString> outside = roomOutside(state, free);
        QVERIFY2(!outside, qPrintable(outside.value_or(QString())));
    }

    // The view paints through its layers and hit-tests through the state's
    // own mapping: the two agree however the plan is zoomed, panned and
    // turned. The layers exist only while the plan is shown.
    void layersDrawThePlanWhereTapsFindIt()
    {
        View view;
        // Looks the layers up anew each time, as hiding the view removes them and a stored pointer
        // would then be invalid.
        const auto layers = [&] {
            return view.renderer->findChild<FloorPlanLayers *>(
                QStringLiteral("floorPlanRendererInternal"));
        };
        QVERIFY(layers() != nullptr);
        for (const char *name :
             {"TransformRenderer", "ScaleRenderer", "InteractionRenderer", "GestureDetector"}) {
            QVERIFY2(layers()->findChild<QObject *>(QString::fromLatin1(name)) != nullptr, name);
        }
        view.wheelStep(QPointF(400, 300));
        view.drag(QPoint(300, 300), QPoint(370, 330));
        // Without an offset the comparison below would not test panning.
        QVERIFY(view.renderer->cubit()->state().offset != QPointF());
        // Compares first and turns after, so rotations 0 to 3 are covered. The state is fetched
        // again in each pass because the click changes it.
        for (int turn = 0; turn < 4; ++turn) {
            const FloorPlanRendererState &state = view.renderer->cubit()->state();
            const QTransform painted = layers()->planToArea(state, state.parentSize);
            for (const auto &[id, room] : *state.rooms) {
                const QRectF box = room.cornerBox().translated(room.offset.x, room.offset.y);
                for (const QPointF corner : {box.topLeft(), box.bottomRight()}) {
                    const QPointF drawn = painted.map(corner);
                    const QPointF found = state.planToArea(corner);
                    // The two mappings may reach a point by different arithmetic, so they are
                    // compared to a millionth of a pixel instead of exactly.
                    QVERIFY2(QLineF(drawn, found).length() < 1e-6,
                             qPrintable(QStringLiteral("%1, turn %2").arg(id).arg(turn)));
                }
            }
            QTest::mouseClick(view.window.find<QWidget>(QStringLiteral("RotateToRightButton")),
                              Qt::LeftButton);
        }

        view.renderer->hide();
        QVERIFY(layers() == nullptr);
        view.renderer->show();
        orbilume::test::flushEvents();
        QVERIFY(layers() != nullptr);
    }

    void releasedWhileALongPressIsPending()
    {
        auto view = std::make_unique<View>();
        QTest::mousePress(view->renderer, Qt::LeftButton, {}, QPoint(300, 300));
        // Deletes the view between press and release. The fixture and its clock live on, so moving
        // the clock past the timeout shows whether a pending long press still reports to the
        // callback.
        delete view->renderer;
        view->renderer = nullptr;
        view->fixture.clock.advance(FloorPlanRenderer::kLongPressTimeout);
        orbilume::test::flushEvents();
        QVERIFY(view->events.empty());
    }
};

QTEST_MAIN(TstFloorPlanRenderer)
#include "tst_floor_plan_renderer.moc"
