/*
 * Checks what two renderer cubits over one FloorPlanService and one StructureNotifier share of a
 * user's gestures. Gestures are played on view `a`, and the tests then read the notifier, view `b`
 * and sometimes a view made afterwards. A wheel step or trackpad pan stays in its own view, while
 * a pointer release after a change, a quarter turn or centring a shared zoom goes to the notifier
 * and from there to the other views. That second leg runs through the event loop, so flushEvents
 * must come before `b` is read.
 */
#include "floor_plan_samples.h"

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_renderer_cubit.h"
#include "application/floor_plan/floor_plan_service.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/stream_recorder.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace orbilume::application;
using test::idSet;

// Needed for the gesture mode column, and placed at global scope as the macro demands.
Q_DECLARE_METATYPE(FloorPlanGestureMode)

namespace {

/// A 20 x 10 m floor with rooms L (left half) and R (right half) shown by
/// two views of 800 x 600 pixels on one shared structure state.
struct TwoViews
{
    // The rooms and the structure are set before the views are made, so that each view finds a
    // floor to fit when it is initialised. The flush lets those first notifications pass;
    // recorders attached by a test then count only what the test itself causes.
    explicit TwoViews(FloorPlanRenderMode mode = FloorPlanRenderMode::normal)
    {
        service->setRooms({room("L", 0, 10), room("R", 10, 20)});
        // The empty second argument leaves no room focused. focusFitsEveryView passes "R" in its
        // place.
        structure->update(QStringLiteral("F"), QString(), true);
        a = make(mode);
        b = make(mode);
        test::flushEvents();
    }

    // The rooms reach from 0 to 10 m vertically and differ only in their horizontal range, so L
    // and R together span 20 x 10 m.
    static domain::Room room(const char *id, double left, double right)
    {
        return domain::Room(QLatin1String(id), domain::Name::withoutValidation(QLatin1String(id)),
                            test::rectangle(left, 0, right, 10), 0, {});
    }

    std::shared_ptr<FloorPlanRendererCubit> make(FloorPlanRenderMode mode)
    {
        auto view = std::make_shared<FloorPlanRendererCubit>(
            service, structure, FloorPlanRendererState::init({}, mode, false, {}, 800, 600, 110));
        // The last argument is where the area begins in pointer coordinates. A pointer at (300,
        // 200) is therefore at (190, 116) inside the area, which pointerDownInMultiSelect checks.
        view->init({}, 800, 600, QPointF(110, 84));
        return view;
    }

    // Declared before the views, so that the views are released first when the fixture goes.
    std::shared_ptr<FloorPlanService> service = std::make_shared<FloorPlanService>();
    std::shared_ptr<StructureNotifier> structure = std::make_shared<StructureNotifier>();
    std::shared_ptr<FloorPlanRendererCubit> a;
    std::shared_ptr<FloorPlanRendererCubit> b;
};

// The last field says that the event does not come from a trackpad; with true, multi-select would
// move the plan instead of selecting. The left button is also the default for releases.
FloorPlanPointerEvent pointer(QPointF position, QPointF delta = {},
                              Qt::MouseButtons buttons = Qt::LeftButton)
{
    return FloorPlanPointerEvent{position, delta, buttons, false};
}

} // namespace

class TstFloorPlanRendererCubit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A gesture is a list of step words played one after another on view `a`. The three counts are
    // the states emitted by `a`, by the notifier and by `b`. The two flags say whether `b`, and a
    // view created afterwards, end with the same scale, offset and rotation as `a`.
    void sharing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("aStates");
        QTest::addColumn<int>("sharedStates");
        QTest::addColumn<int>("bStates");
        QTest::addColumn<bool>("bFollows");
        QTest::addColumn<bool>("newViewFollows");
        QTest::newRow("wheel step is not shared") << u"wheel"_s << 1 << 0 << 0 << false << false;
        QTest::newRow("wheel step shared at a release")
            << u"wheel release"_s << 1 << 1 << 1 << true << true;
        // Start, update and end each emit one state in `a`, and none of them is published, not
        // even the end.
        QTest::newRow("trackpad pan is not shared")
            << u"trackpad"_s << 3 << 0 << 0 << false << false;
        // A click emits nothing, so the two states of a drag come from the move and from the
        // release that follows a move.
        QTest::newRow("mouse drag shared at the release")
            << u"drag"_s << 2 << 1 << 1 << true << true;
        QTest::newRow("quarter turn shared") << u"rotate"_s << 1 << 1 << 1 << true << true;
        // The wheel step takes `a` away from the fit and centring brings it back. `b` never left
        // the fit, so the views agree although nothing was shared.
        QTest::newRow("fit after a wheel step changes nothing shared")
            << u"wheel center"_s << 2 << 0 << 0 << true << true;
        QTest::newRow("plain click publishes nothing") << u"click"_s << 0 << 0 << 0 << true << true;
    }
    void sharing()
    {
        QFETCH(QString, gesture);
        QFETCH(int, aStates);
        QFETCH(int, sharedStates);
        QFETCH(int, bStates);
        QFETCH(bool, bFollows);
        QFETCH(bool, newViewFollows);
        TwoViews v;
        // The fit is the smaller ratio of area to plan: min(800 / 20, 600 / 10) = 40 pixels per
        // metre.
        QCOMPARE(v.a->state().scale, 40.0);
        test::StreamRecorder<FloorPlanRendererState> aSeen(v.a->stream());
        test::StreamRecorder<FloorPlanRendererState> bSeen(v.b->stream());
        test::StreamRecorder<StructureState> shared(v.structure->stream());

        for (const QString &step : gesture.split(QLatin1Char(' '))) {
            if (step == QStringLiteral("wheel")) {
                // -120 is one wheel notch. A negative value zooms in by a factor of 1.1, from 40
                // to 44 here.
                v.a->onPointerSignal(FloorPlanScrollEvent{QPointF(500, 400), -120});
            } else if (step == QStringLiteral("release")) {
                v.a->onPointerUp(pointer(QPointF(500, 400)));
            } else if (step == QStringLiteral("trackpad")) {
                v.a->onPanZoomStart();
                v.a->onPanZoomUpdate(FloorPlanPanZoomEvent{QPointF(30, 0), 1.0});
                v.a->onPanZoomEnd();
            } else if (step == QStringLiteral("drag")) {
                v.a->onPointerDown(pointer(QPointF(500, 400)));
                // The delta has to agree with the two positions: (525, 410) - (500, 400) = (25,
                // 10).
                v.a->onPointerMove(pointer(QPointF(525, 410), QPointF(25, 10)));
                v.a->onPointerUp(pointer(QPointF(525, 410)));
            } else if (step == QStringLiteral("rotate")) {
                v.a->rotate(1);
            } else if (step == QStringLiteral("center")) {
                v.a->center();
            } else if (step == QStringLiteral("click")) {
                v.a->onPointerDown(pointer(QPointF(500, 400)));
                v.a->onPointerUp(pointer(QPointF(500, 400)));
            }
        }
        test::flushEvents();
        QCOMPARE(int(aSeen.values().size()), aStates);
        QCOMPARE(int(shared.values().size()), sharedStates);
        QCOMPARE(int(bSeen.values().size()), bStates);
        // Compares just the parts of the view that are shared; mode and selection may differ. The
        // offset is split into coordinates because a tuple compares them exactly, while the == of
        // QPointF allows a tolerance.
        const auto view = [](const FloorPlanRendererState &s) {
            return std::tuple(s.scale, s.offset.x(), s.offset.y(), s.rotation);
        };
        QCOMPARE(view(v.b->state()) == view(v.a->state()), bFollows);
        // A view made now has only the shared state to start from, so this shows what was stored
        // there and not merely what `b` was told.
        const auto next = v.make(FloorPlanRenderMode::normal);
        QCOMPARE(view(next->state()) == view(v.a->state()), newViewFollows);
    }

    // Every page gives its plan an area of its own: a plan nobody zoomed
    // fits each of them, and a zoom shared by the installer is kept.
    void viewOfAnotherSizeFitsAFittedPlan()
    {
        TwoViews v;
        // A shared scale of 0 stands for a plan nobody has zoomed; every view then works out a fit
        // of its own.
        QCOMPARE(v.structure->state().scale, 0.0);
        const auto small = std::make_shared<FloorPlanRendererCubit>(
            v.service, v.structure,
            FloorPlanRendererState::init({}, FloorPlanRenderMode::normal, false, {}, 400, 300,
                                         110));
        small->init({}, 400, 300, QPointF(110, 84));
        test::flushEvents();
        // In half the area the fit is min(400 / 20, 300 / 10) = 20.
        QCOMPARE(small->state().scale, 20.0);

        // One notch zooms `a` to 44 and the release publishes it. The scale is shared in pixels
        // per metre, so the small view takes over 44 itself and not 20 * 1.1 = 22.
        v.a->onPointerSignal(FloorPlanScrollEvent{QPointF(500, 400), -120});
        v.a->onPointerUp(pointer(QPointF(500, 400)));
        test::flushEvents();
        QCOMPARE(v.structure->state().scale, 44.0);
        QCOMPARE(small->state().scale, 44.0);

        // Centring gives up the shared zoom without needing a release: the large views go back to
        // 40 and the small one to 20.
        v.a->center();
        test::flushEvents();
        QCOMPARE(v.a->state().scale, 40.0);
        QCOMPARE(v.b->state().scale, 40.0);
        QCOMPARE(small->state().scale, 20.0);
    }

    void sharedHighlightReplacesTheSelection()
    {
        TwoViews v(FloorPlanRenderMode::multiSelect);
        // The lambda is called at once and only builds an event with its ids set and all else at
        // the defaults.
        v.a->select([] {
            FloorPlanRenderEvent tap;
            tap.ids = idSet({"p"});
            return tap;
        }());
        v.structure->setSelectedIds(idSet({"x", "y"}));
        test::flushEvents();
        QCOMPARE(v.a->state().selectedIds, idSet({"x", "y"}));
        QCOMPARE(v.b->state().selectedIds, idSet({"x", "y"}));
        // Ids gathered by an unfinished selection are dropped as well, so that a later end of
        // gesture cannot bring them back.
        QVERIFY(v.a->state().currentSelectedIds.isEmpty());
    }

    void focusFitsEveryView()
    {
        TwoViews v;
        v.structure->update(QStringLiteral("F"), QStringLiteral("R"), true);
        test::flushEvents();
        for (const auto &view : {v.a, v.b}) {
            QCOMPARE(view->state().focusedId, QStringLiteral("R"));
            // R is 10 x 10 m, so its fit is min(800 / 10, 600 / 10) = 60. The plan's centre lies
            // at x = 10 and the room's at x = 15, which gives the offset (10 - 15) * 60 = -300;
            // vertically both centres are at 5.
            QCOMPARE(view->state().scale, 60.0);
            QCOMPARE(view->state().offset, QPointF(-300, 0));
        }
    }

    void newFloorReachesTheView()
    {
        TwoViews v;
        // The new floor comes through the service alone, without a structure update. A room that
        // is no longer on it is answered with nullopt, not with its old data.
        v.service->setRooms({TwoViews::room("L", 0, 10)});
        test::flushEvents();
        QCOMPARE(v.a->state().rooms->keys(), idSet({"L"}));
        QCOMPARE(v.a->getRoom(QStringLiteral("L"))->id, QStringLiteral("L"));
        QCOMPARE(v.a->getRoom(QStringLiteral("R")), std::nullopt);
    }

    void pointerDownInMultiSelect_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("trackpad");
        QTest::addColumn<FloorPlanGestureMode>("mode");
        QTest::newRow("primary button selects")
            << int(Qt::LeftButton) << false << FloorPlanGestureMode::selecting;
        QTest::newRow("secondary button moves")
            << int(Qt::RightButton) << false << FloorPlanGestureMode::moving;
        // The left button is among the two pressed, yet the plan moves: selecting needs the left
        // button on its own, so testing for its bit would not do.
        QTest::newRow("two buttons move")
            << int(Qt::LeftButton | Qt::RightButton) << false << FloorPlanGestureMode::moving;
        QTest::newRow("trackpad moves")
            << int(Qt::LeftButton) << true << FloorPlanGestureMode::moving;
    }
    void pointerDownInMultiSelect()
    {
        QFETCH(int, buttons);
        QFETCH(bool, trackpad);
        QFETCH(FloorPlanGestureMode, mode);
        TwoViews v(FloorPlanRenderMode::multiSelect);
        v.a->onPointerDown(
            FloorPlanPointerEvent{QPointF(300, 200), {}, Qt::MouseButtons(buttons), trackpad});
        QVERIFY(v.a->state().mode == mode);
        // The start of the rectangle is kept in area coordinates: (300 - 110, 200 - 84) = (190,
        // 116).
        if (mode == FloorPlanGestureMode::selecting) {
            QCOMPARE(v.a->state().initialFocalPoint, QPointF(190, 116));
        }
        // In normal mode a press alone leaves the view idle; the mode becomes `moving` with the
        // first move.
        TwoViews normal;
        normal.a->onPointerDown(pointer(QPointF(300, 200)));
        QVERIFY(normal.a->state().mode == FloorPlanGestureMode::idle);
    }

    // Label visibility belongs to a single view and is not part of the shared structure state.
    void labelsToggle()
    {
        TwoViews v;
        v.a->toggleLabels();
        QVERIFY(!v.a->state().labelsVisible);
        QVERIFY(v.b->state().labelsVisible);
    }

    // Goes through two stages, first with `b` closed but still alive, then with `b` destroyed.
    // Neither may disturb the notifier's deliveries to `a`.
    void closedHolderIgnoresSharedChanges()
    {
        TwoViews v;
        test::runTask(v.b->close());
        v.a->rotate(1);
        v.structure->setSelectedIds(idSet({"p"}));
        test::flushEvents();
        QCOMPARE(v.b->state().rotation, 0);
        v.b.reset();
        // 99 lies between the fit of 40 and the upper limit of 800, so `a` takes it over
        // unchanged.
        v.structure->setScale(99);
        test::flushEvents();
        QCOMPARE(v.a->state().scale, 99.0);
    }
};

// Pointer events are plain structs here, so a core application with an event loop for the flushes
// is enough.
QTEST_GUILESS_MAIN(TstFloorPlanRendererCubit)
#include "tst_floor_plan_renderer_cubit.moc"
