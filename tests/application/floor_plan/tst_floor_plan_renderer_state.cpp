/*
 * Pins down the geometry, appearance and selection rules of FloorPlanRendererState, and
 * floorPlanHitTest, which reads a state to find what lies under a tap. The state is used as a
 * value: the handlers return a changed copy, so a test can chain them or keep the old state for
 * comparison. updateRooms takes over a floor and works out its size, fit, order of positions and
 * attributes, while the helpers `area` and `hitState` fill the fields by hand. planToArea and
 * areaToPlan convert between plan metres and area pixels; the offset is the distance in pixels of
 * the plan's centre from the area's centre.
 */
#include "floor_plan_samples.h"

#include "application/floor_plan/floor_plan_hit_test.h"
#include "application/floor_plan/floor_plan_renderer_state.h"

#include <QTest>

using namespace orbilume;
using namespace Qt::StringLiterals;
using namespace orbilume::application;
using domain::DeviceType;
using domain::Point;
using test::idSet;

// Both enums appear as test columns, so Qt Test has to know them as metatypes.
Q_DECLARE_METATYPE(FloorPlanRenderMode)
Q_DECLARE_METATYPE(QvOpacity)

namespace {

using Ids = core::OrderedSet<QString>;

// Makes a state with a plan size but no rooms. A scale of 0 keeps the fit, for example 40 for a 20
// x 10 plan in 800 x 600; a positive scale stands for a plan the user has zoomed.
FloorPlanRendererState area(double width, double height, QSizeF planSize, double scale = 0)
{
    FloorPlanRendererState state =
        FloorPlanRendererState::init({}, FloorPlanRenderMode::normal, false, {}, width, height, 0);
    state.size = planSize;
    // Has to follow the assignment of the size, because the fit is calculated from it.
    state = state.updateParentSize(width, height);
    if (scale > 0) {
        // Written past the limits, so a caller can also get a scale that the handlers would not
        // allow.
        state.scale = scale;
    }
    return state;
}

// The tolerance is absolute and applies to each coordinate, which allows for rounding in the turns
// and divisions behind the compared points.
bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

/// A floor with one 10 x 10 room R holding positions of every kind, and the
/// devices and groups behind them: g-in is the screen's group and on, g-out
/// another group and off.
FloorPlanRooms attributeFloor()
{
    const Point offset{0, 0};
    FloorPlanPositionMap positions;
    // Positions and devices are joined by device id alone, so the ids given here have to match
    // those passed to `device` further down.
    const auto add = [&](const char *id, Point at, Ids devices, DeviceType type) {
        positions.set(QLatin1String(id),
                      test::planPosition(QLatin1String(id), at, offset, std::move(devices), type));
    };
    // The positions stand one metre apart on the line y = 1. A tap radius of 0.5 or a narrow
    // rectangle can therefore single one out.
    add("empty", {1, 1}, {}, DeviceType::light);
    add("inGroup", {2, 1}, idSet({"lIn"}), DeviceType::light);
    add("otherGroup", {3, 1}, idSet({"lOut"}), DeviceType::light);
    add("noGroup", {4, 1}, idSet({"lNone"}), DeviceType::light);
    add("sensor", {5, 1}, idSet({"s"}), DeviceType::basicSensor);
    add("switch", {6, 1}, idSet({"b"}), DeviceType::basicSwitch);
    add("emergency", {7, 1}, idSet({"e"}), DeviceType::light);
    add("faulty", {8, 1}, idSet({"lBroken"}), DeviceType::light);

    FloorPlanDeviceMap devices;
    // The light type is nullopt for what is not a light, here the sensor and the switch. Only
    // `lBroken` reports an error.
    const auto device = [&](const char *id, Ids groups, std::optional<domain::LightType> type,
                            bool hasError = false) {
        devices.set(QLatin1String(id),
                    FloorPlanDevice{QLatin1String(id), std::move(groups), type, hasError});
    };
    device("lIn", idSet({"g-in"}), domain::LightType::dimmableLight);
    device("lOut", idSet({"g-out"}), domain::LightType::dimmableLight);
    // In no group at all, which is not the same as in another group: with a current group, normal
    // mode lets `noGroup` be selected but not `otherGroup`.
    device("lNone", {}, domain::LightType::dimmableLight);
    device("s", idSet({"g-in"}), std::nullopt);
    device("b", idSet({"g-in"}), std::nullopt);
    device("e", idSet({"g-in"}), domain::LightType::emergencyLight);
    device("lBroken", idSet({"g-in"}), domain::LightType::dimmableLight, true);

    // The boolean decides the fill in light-value mode: a position is filled for g-in and an
    // outline for g-out.
    FloorPlanGroupMap groups;
    groups.set(QStringLiteral("g-in"),
               FloorPlanGroup{QStringLiteral("g-in"), true, 0xFF0000FF, {}});
    groups.set(QStringLiteral("g-out"),
               FloorPlanGroup{QStringLiteral("g-out"), false, 0xFF00FF00, {}});

    FloorPlanRoomMap rooms;
    // The room lists its positions in the map's own order. That is what lets a state share the
    // floor's map instead of building a new one, and attributesOfAPosition relies on it.
    rooms.set(QStringLiteral("R"),
              test::planRoom(QStringLiteral("R"), offset, {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                             positions.keys()));
    return FloorPlanRooms(rooms, positions, devices, groups);
}

/// Rooms for hit tests: big room B (0..10), small room S inside it (2..4),
/// positions A and P with and without devices.
FloorPlanRendererState hitState(std::vector<std::pair<QString, Point>> placed)
{
    // A 10 x 10 plan in 1000 x 1000 pixels fits at exactly 100, so the given scale is also the
    // fit.
    FloorPlanRendererState state = area(1000, 1000, QSizeF(10, 10), 100);
    state.rooms.edit().set(
        QStringLiteral("B"),
        test::planRoom(QStringLiteral("B"), {0, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The corners are relative to the offset (2, 2), which places S at 2..4 in both directions.
    // The origin reported for a hit in a room is measured from this offset.
    state.rooms.edit().set(QStringLiteral("S"), test::planRoom(QStringLiteral("S"), {2, 2},
                                                               {{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // An id beginning with D gets a device, any other stays empty. As updateRooms is not involved,
    // no attributes are worked out and the positions count with the default ones.
    for (const auto &[id, at] : placed) {
        state.devicePositions.edit().set(
            id, test::planPosition(id, at, {0, 0},
                                   id.startsWith(QLatin1Char('D')) ? idSet({"d"}) : Ids()));
    }
    return state;
}

} // namespace

class TstFloorPlanRendererState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The lower limit is the fit, the smaller ratio of area to plan. In these rows the upper limit
    // equals the length in pixels of the area side that decides the fit: 800 for the lying plan,
    // whose width decides, and 600 for the turned one, whose height does.
    void scaleFit_data()
    {
        QTest::addColumn<QSizeF>("plan");
        QTest::addColumn<QSizeF>("parent");
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("minLimit");
        QTest::addColumn<double>("maxFactor");
        QTest::addColumn<double>("scale");
        // A requested scale of 0 means that nobody has zoomed and yields the fit.
        QTest::newRow("fit of a 20 x 10 plan")
            << QSizeF(20, 10) << QSizeF(800, 600) << 0.0 << 40.0 << 800.0 << 40.0;
        QTest::newRow("requested above the limit")
            << QSizeF(20, 10) << QSizeF(800, 600) << 1000.0 << 40.0 << 800.0 << 800.0;
        QTest::newRow("requested within")
            << QSizeF(20, 10) << QSizeF(800, 600) << 100.0 << 40.0 << 800.0 << 100.0;
        // A plan without extent has no ratio to divide by, so all three values become 1 and the
        // requested 55 is ignored.
        QTest::newRow("empty plan")
            << QSizeF(0, 0) << QSizeF(800, 600) << 55.0 << 1.0 << 1.0 << 1.0;
        // The limits cross here: the fit is min(100 / 0.5, 100 / 0.25) = 200 but the upper limit
        // is 100. The upper one wins. std::clamp must not be used for this, as its behaviour is
        // undefined when the lower bound exceeds the upper.
        QTest::newRow("plan under one metre")
            << QSizeF(0.5, 0.25) << QSizeF(100, 100) << 0.0 << 200.0 << 100.0 << 100.0;
        // With the sides swapped, the height decides: min(800 / 10, 600 / 20) = 30.
        QTest::newRow("turned 20 x 10 plan")
            << QSizeF(10, 20) << QSizeF(800, 600) << 0.0 << 30.0 << 600.0 << 30.0;
    }
    void scaleFit()
    {
        QFETCH(QSizeF, plan);
        QFETCH(QSizeF, parent);
        QFETCH(double, requested);
        QFETCH(double, minLimit);
        QFETCH(double, maxFactor);
        QFETCH(double, scale);
        const FloorPlanScaleFit fit = FloorPlanRendererState::calcScale(plan, requested, parent);
        QCOMPARE(fit.minLimit, minLimit);
        QCOMPARE(fit.maxFactor, maxFactor);
        QCOMPARE(fit.scale, scale);
    }

    // Wheel and pan-zoom have to respect the same limits, so one expected scale serves both
    // handlers.
    void wheelAndPanZoom_data()
    {
        QTest::addColumn<QSizeF>("plan");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("expected");
        QTest::newRow("notch up") << QSizeF(20, 10) << 80.0 << 1.1 << 88.0;
        QTest::newRow("notch down") << QSizeF(20, 10) << 80.0 << 1 / 1.1 << 80.0 / 1.1;
        // 40 / 1.1 is about 36.4, below the fit, and is raised back to 40.
        QTest::newRow("notch down at the fit") << QSizeF(20, 10) << 40.0 << 1 / 1.1 << 40.0;
        QTest::newRow("notch up at the limit") << QSizeF(20, 10) << 800.0 << 1.1 << 800.0;
        // For so small a plan the upper limit of 100 lies below the fit of 200, so the scale
        // cannot move in either direction: 110 is cut to 100 and 90.9 is raised to it.
        QTest::newRow("plan under one metre, up") << QSizeF(0.5, 0.25) << 100.0 << 1.1 << 100.0;
        QTest::newRow("plan under one metre, down")
            << QSizeF(0.5, 0.25) << 100.0 << 1 / 1.1 << 100.0;
    }
    void wheelAndPanZoom()
    {
        QFETCH(QSizeF, plan);
        QFETCH(double, scale);
        QFETCH(double, factor);
        QFETCH(double, expected);
        // The areas are those of scaleFit_data, 100 x 100 for the small plan and 800 x 600 for the
        // other, so that its limits apply here.
        const double side = plan.width() < 1 ? 100 : 800;
        FloorPlanRendererState state = area(side, plan.width() < 1 ? 100 : 600, plan, scale);
        state.offset = QPointF(7, 9);
        state.mode = FloorPlanGestureMode::moving;
        // A wheel step leaves the offset where it was and ends in idle, whatever the mode was
        // before.
        const FloorPlanRendererState wheel =
            state.handleMouseScaling(QPointF(1, 1), state.scale * factor);
        QCOMPARE(wheel.scale, expected);
        QCOMPARE(wheel.offset, QPointF(7, 9));
        QVERIFY(wheel.mode == FloorPlanGestureMode::idle);
        // The point is the new offset itself, not a step: added to (7, 9) it would have given (24,
        // 28). The mode stays `moving` because the gesture goes on.
        const FloorPlanRendererState pan =
            state.handlePanZoomUpdate(QPointF(17, 19), state.scale * factor);
        QCOMPARE(pan.scale, expected);
        QCOMPARE(pan.offset, QPointF(17, 19));
        QVERIFY(pan.mode == FloorPlanGestureMode::moving);
    }

    // At the end of a gesture some of the plan has to remain in the area, 50 pixels or the whole
    // plan if it is narrower. A plan that still shows enough stays where it is.
    void snap_data()
    {
        QTest::addColumn<double>("areaWidth");
        QTest::addColumn<double>("planWidth");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("snappedX");
        // The plan's left edge is at 400.35 + 600 - 200 = 800.35, practically out of the area. It
        // is moved to 750, that is by 50.35.
        QTest::newRow("pushed out to the right") << 800.7 << 400.0 << 600.0 << 600.0 - 50.35;
        // The right edge is at 400 - 500 + 15 = -85. The plan is only 30 wide, so it is brought in
        // whole: at -385 it covers 0 to 30.
        QTest::newRow("small plan pushed out to the left") << 800.0 << 30.0 << -500.0 << -385.0;
        QTest::newRow("inside stays") << 800.0 << 400.0 << 100.0 << 100.0;
        QTest::newRow("large plan panned stays") << 800.0 << 4000.0 << 1500.0 << 1500.0;
        // The right edge is at 400 - 2500 + 2000 = -100; at -2350 it comes to 50. In the row
        // above, the plan still covers the area from -100 to 3900 and is left alone.
        QTest::newRow("large plan out to the left") << 800.0 << 4000.0 << -2500.0 << -2350.0;
    }
    void snap()
    {
        QFETCH(double, areaWidth);
        QFETCH(double, planWidth);
        QFETCH(double, offsetX);
        QFETCH(double, snappedX);
        // At scale 1 a metre is a pixel, so planWidth is also the width as drawn.
        FloorPlanRendererState state = area(areaWidth, 600, QSizeF(planWidth, 1), 1);
        state.scale = 1;
        state.offset = QPointF(offsetX, 0);
        QVERIFY(qAbs(state.snappedOffset().x() - snappedX) < 1e-9);
        // The end of a trackpad pan and the end of a pointer gesture both have to land on the
        // snapped offset.
        QCOMPARE(state.handlePanZoomEnd().offset.x(), state.snappedOffset().x());
        QCOMPARE(state.endGesture().offset.x(), state.snappedOffset().x());
    }

    void rotationRefits_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("turnedScale");
        // A fitted plan turned on its side would stick out of the area.
        QTest::newRow("fitted plan fits again") << 0.0 << 30.0;
        // 80 is not the fit, so it is taken as the user's choice and kept; it also lies within the
        // new limits of 30 and 600.
        QTest::newRow("zoomed plan keeps its zoom") << 80.0 << 80.0;
    }
    void rotationRefits()
    {
        QFETCH(double, scale);
        QFETCH(double, turnedScale);
        const FloorPlanRendererState state = area(800, 600, QSizeF(20, 10), scale);
        const FloorPlanRendererState turned = state.setRotation(1);
        QCOMPARE(turned.rotation, 1);
        QCOMPARE(turned.minLimit, 30.0);
        QCOMPARE(turned.maxFactor, 600.0);
        QCOMPARE(turned.scale, turnedScale);
        // Centring drops any zoom and uses the fit of the current rotation, 40 unturned and 30
        // turned. An empty plan gets the fallback of 1.
        QCOMPARE(state.center().scale, 40.0);
        QCOMPARE(turned.center().scale, 30.0);
        QCOMPARE(area(800, 600, QSizeF(0, 0)).center().scale, 1.0);
    }

    // A view laid out first in a larger area (before its page has its
    // final size, or in a larger window) must not stay zoomed in.
    void newAreaRefitsAFittedPlan_data()
    {
        // `sharedScale` is what other views would be given: 0 for a fitted plan, so that each fits
        // its own area, and the real scale for a zoomed one.
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("smallerScale");
        QTest::addColumn<double>("sharedScale");
        QTest::newRow("fitted plan shrinks with its area") << 0.0 << 20.0 << 0.0;
        QTest::newRow("zoomed plan keeps its zoom") << 80.0 << 80.0 << 80.0;
    }
    void newAreaRefitsAFittedPlan()
    {
        QFETCH(double, scale);
        QFETCH(double, smallerScale);
        QFETCH(double, sharedScale);
        const FloorPlanRendererState state = area(800, 600, QSizeF(20, 10), scale);
        // Half the area halves the fit: min(400 / 20, 300 / 10) = 20. The zoomed 80 is above that
        // and stays.
        const FloorPlanRendererState smaller = state.updateParentSize(400, 300);
        QCOMPARE(smaller.minLimit, 20.0);
        QCOMPARE(smaller.scale, smallerScale);
        QCOMPARE(smaller.sharedScale(), sharedScale);
    }

    // The label position is the top-left corner of the room's turned box, in pixels from the
    // area's centre. Unturned that is ((2 - 5) * 10, (3 - 5) * 10) = (-30, -20). A clockwise
    // quarter turn maps (x, y) to (-y, x), so the box from (-30, -20) to (10, 0) becomes the one
    // from (0, -30) to (20, 10), and its width drops from 40 to 20.
    void labels_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPointF>("labelPos");
        QTest::addColumn<double>("width");
        QTest::newRow("no turn") << 0 << QPointF(-30, -20) << 40.0;
        QTest::newRow("one quarter turn") << 1 << QPointF(0, -30) << 20.0;
        QTest::newRow("half turn") << 2 << QPointF(-10, 0) << 40.0;
        QTest::newRow("three quarter turns") << 3 << QPointF(-20, -10) << 20.0;
    }
    void labels()
    {
        QFETCH(int, rotation);
        QFETCH(QPointF, labelPos);
        QFETCH(double, width);
        FloorPlanRendererState state = area(800, 600, QSizeF(10, 10), 10);
        // Written directly and not through setRotation, which would work out the limits again; the
        // scale has to stay at 10 although the fit is 60.
        state.rotation = rotation;
        state.rooms.edit().set(
            QStringLiteral("R"),
            test::planRoom(QStringLiteral("R"), {2, 3}, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
        QVERIFY(near(state.getLabelPos(QStringLiteral("R")), labelPos));
        QCOMPARE(state.getRoomWidth(QStringLiteral("R")), std::optional(width));
        // An unknown id is no failure: the label falls back to (0, 0) and the width to nullopt.
        QCOMPARE(state.getLabelPos(QStringLiteral("unknown")), QPointF(0, 0));
        QCOMPARE(state.getRoomWidth(QStringLiteral("unknown")), std::nullopt);
        // The label's corner is where the plan draws the room's turned box.
        const QRectF box(QPointF(2, 3), QSizeF(4, 2));
        // Starts beyond every drawn corner. Which corner of the room ends up at the top left
        // depends on the rotation, so the minimum is taken over all four.
        QPointF topLeft(1e9, 1e9);
        for (const QPointF corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const QPointF drawn = state.planToArea(corner);
            topLeft = QPointF(std::min(topLeft.x(), drawn.x()), std::min(topLeft.y(), drawn.y()));
        }
        // planToArea counts from the area's corner and getLabelPos from its centre, so the centre
        // of 800 x 600 is subtracted.
        const QPointF centre(400, 300);
        QVERIFY(near(topLeft - centre, labelPos));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("rotation");
        for (int rotation = 0; rotation < 4; ++rotation) {
            QTest::addRow("%d quarter turns", rotation) << rotation;
        }
    }
    void roundTrip()
    {
        QFETCH(int, rotation);
        // Unequal sides, a fractional scale and different offsets on both axes make swapped axes
        // or a lost sign show up.
        FloorPlanRendererState state = area(1280, 900, QSizeF(30, 12), 37.5);
        state.offset = QPointF(-123.25, 48.5);
        state.rotation = rotation;
        for (const QPointF q : {QPointF(0, 0), QPointF(30, 12), QPointF(7.3, 2.9)}) {
            QVERIFY(near(state.areaToPlan(state.planToArea(q)), q));
        }
        // The plan turns about its centre (15, 6), which therefore lies at the area's centre plus
        // the offset in every rotation.
        QVERIFY(near(state.planToArea(QPointF(15, 6)), QPointF(640, 450) + state.offset));
        // A clockwise turn: the plan's top-left corner goes to the top right.
        const QPointF topLeft = state.planToArea(QPointF(0, 0)) - state.planToArea(QPointF(15, 6));
        // Indexed by the number of quarter turns: upper left, upper right, lower right, lower
        // left. Only the signs are compared, not the distances.
        const QPointF expected[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        QCOMPARE(QPointF(topLeft.x() > 0 ? 1 : -1, topLeft.y() > 0 ? 1 : -1), expected[rotation]);
    }

    // Each row takes a position of attributeFloor, with g-in as the current group when the flag is
    // set. Selectable and opacity are separate answers: a switch in normal mode with groups is
    // fully visible but cannot be picked, while a light among sensor values is faded but can.
    void attributes_data()
    {
        QTest::addColumn<FloorPlanRenderMode>("mode");
        QTest::addColumn<bool>("withCurrentGroup");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<QvOpacity>("opacity");
        QTest::addColumn<bool>("filled");
        using M = FloorPlanRenderMode;
        using O = QvOpacity;
        const auto row = [](const char *name, M mode, bool current, const char *position,
                            bool selectable, O opacity, bool filled) {
            QTest::newRow(name) << mode << current << QString::fromLatin1(position) << selectable
                                << opacity << filled;
        };
        row("normal: empty position", M::normal, false, "empty", true, O::active, false);
        row("normal: light", M::normal, false, "noGroup", true, O::active, true);
        // A current group narrows what normal mode lets the user pick, yet the opacity stays
        // `active` in each of these rows. Only `isSelectable` tells the difference.
        row("normal with groups: empty not selectable", M::normal, true, "empty", false, O::active,
            false);
        row("normal with groups: switch not selectable", M::normal, true, "switch", false,
            O::active, true);
        row("normal with groups: emergency light not selectable", M::normal, true, "emergency",
            false, O::active, true);
        row("normal with groups: other group not selectable", M::normal, true, "otherGroup", false,
            O::active, true);
        row("normal with groups: light without group selectable", M::normal, true, "noGroup", true,
            O::active, true);
        row("normal with groups: sensor selectable", M::normal, true, "sensor", true, O::active,
            true);
        // Invisible does not mean out of reach: the empty position stays selectable and a search
        // around a tap still returns it.
        row("light values: empty invisible", M::lightValues, false, "empty", true, O::invisible,
            false);
        row("light values: group on is filled", M::lightValues, false, "inGroup", true, O::active,
            true);
        row("light values: group off is an outline", M::lightValues, false, "otherGroup", true,
            O::active, false);
        row("light values: light without group faded", M::lightValues, false, "noGroup", true,
            O::notSelectable, false);
        row("light values: sensor filled", M::lightValues, false, "sensor", true, O::active, true);
        row("group overview: light", M::groupOverview, false, "otherGroup", true, O::active, true);
        row("group overview: empty invisible", M::groupOverview, false, "empty", true, O::invisible,
            false);
        // In the multi-select and scene group rows the two answers go together: what cannot be
        // picked is also drawn faded.
        row("multi select: own group", M::multiSelect, true, "inGroup", true, O::active, true);
        row("multi select: other group faded", M::multiSelect, true, "otherGroup", false,
            O::notSelectable, true);
        row("multi select: switch faded", M::multiSelect, true, "switch", false, O::notSelectable,
            true);
        row("scene groups: own group", M::sceneGroups, true, "inGroup", true, O::active, true);
        row("scene groups: sensor faded", M::sceneGroups, true, "sensor", false, O::notSelectable,
            true);
        // This mode depends on a current group; without one even the light in g-in cannot be
        // picked.
        row("scene groups: without groups nothing active", M::sceneGroups, false, "inGroup", false,
            O::notSelectable, true);
        row("sensor values: sensor", M::sensorValues, false, "sensor", true, O::active, true);
        row("sensor values: light faded but selectable", M::sensorValues, false, "inGroup", true,
            O::notSelectable, true);
        row("sensor values: empty invisible", M::sensorValues, false, "empty", true, O::invisible,
            false);
    }
    void attributes()
    {
        QFETCH(FloorPlanRenderMode, mode);
        QFETCH(bool, withCurrentGroup);
        QFETCH(QString, position);
        QFETCH(bool, selectable);
        QFETCH(QvOpacity, opacity);
        QFETCH(bool, filled);
        // The third argument turns error badges off, and the default StructureState brings no zoom
        // and no focus. The attributes therefore depend only on mode, group and position.
        const FloorPlanRendererState state =
            FloorPlanRendererState::init({}, mode, false,
                                         withCurrentGroup ? idSet({"g-in"}) : Ids(), 800, 600, 0)
                .updateRooms(attributeFloor(), StructureState());
        const FloorPlanPositionAttributes p = state.attributesOf(position).value();
        QCOMPARE(p.isSelectable, selectable);
        QVERIFY(p.opacity == opacity);
        QCOMPARE(p.isFilled, filled);
        QVERIFY(!p.hasError);
    }

    void errorBadgesOnlyWhenShown()
    {
        // `show` is the third argument of init. The device reports its error in both calls, so the
        // flag alone makes the difference.
        const auto faulty = [](bool show) {
            return FloorPlanRendererState::init({}, FloorPlanRenderMode::lightValues, show, {}, 800,
                                                600, 0)
                .updateRooms(attributeFloor(), StructureState())
                .attributesOf(QStringLiteral("faulty"))
                ->hasError;
        };
        QVERIFY(faulty(true));
        QVERIFY(!faulty(false));
    }

    // The state lists a floor's positions room by room, each once with its
    // attributes, however the floor's own map orders or holds them; a map
    // that already lists them so is the floor's own, not a copy.
    void positionsFollowTheRooms_data()
    {
        QTest::addColumn<QStringList>("roomA");
        QTest::addColumn<QStringList>("roomB");
        QTest::addColumn<QStringList>("mapOrder");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("shared");
        const QStringList inOrder{u"a1"_s, u"a2"_s, u"b1"_s};
        QTest::newRow("map in room order")
            << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"b1"_s} << inOrder << inOrder << true;
        QTest::newRow("map in another order")
            << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"b1"_s}
            << QStringList{u"b1"_s, u"a2"_s, u"a1"_s} << inOrder << false;
        QTest::newRow("a room lists a later position first")
            << QStringList{u"a2"_s, u"a1"_s} << QStringList{u"b1"_s} << inOrder
            << QStringList{u"a2"_s, u"a1"_s, u"b1"_s} << false;
        // `loose` is in the map but in no room, so the state leaves it out and needs a map of its
        // own.
        QTest::newRow("a position in no room")
            << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"b1"_s}
            << QStringList{u"a1"_s, u"a2"_s, u"b1"_s, u"loose"_s} << inOrder << false;
        // `gone` has no entry in the map and is skipped. The remaining ids are already in the
        // map's order, so the map can still be shared.
        QTest::newRow("a room lists a missing position")
            << QStringList{u"a1"_s, u"gone"_s, u"a2"_s} << QStringList{u"b1"_s} << inOrder
            << inOrder << true;
        // a1 counts where it is first named, in room A. Its second mention in B neither moves nor
        // repeats it.
        QTest::newRow("a position in two rooms")
            << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"b1"_s, u"a1"_s} << inOrder << inOrder
            << true;
        // Here the list has to be rebuilt, so the second mention of a1 must not add it again.
        QTest::newRow("a position in two rooms, map in another order")
            << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"b1"_s, u"a1"_s}
            << QStringList{u"a2"_s, u"a1"_s, u"b1"_s} << inOrder << false;
    }
    void positionsFollowTheRooms()
    {
        QFETCH(QStringList, roomA);
        QFETCH(QStringList, roomB);
        QFETCH(QStringList, mapOrder);
        QFETCH(QStringList, expected);
        QFETCH(bool, shared);
        FloorPlanPositionMap positions;
        for (const QString &id : mapOrder) {
            // The size is read before the insertion, so the positions stand at x = 1, 3, 5 and so
            // on, each in a place of its own.
            const double x = 1 + 2 * double(positions.size());
            positions.set(id, test::planPosition(id, {x, 5}, {0, 0}));
        }
        FloorPlanRoomMap rooms;
        rooms.set(u"A"_s,
                  test::planRoom(u"A"_s, {0, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Ids(roomA)));
        rooms.set(u"B"_s, test::planRoom(u"B"_s, {10, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                         Ids(roomB)));

        // Positions without devices are drawn invisibly for light values.
        const FloorPlanRooms floor(rooms, positions, {}, {});
        const FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::lightValues, false, {}, 800, 600,
                                         0)
                .updateRooms(floor, StructureState());

        QStringList listed;
        for (const auto &[id, position] : *state.devicePositions) {
            listed.append(id);
        }
        QCOMPARE(listed, expected);
        // Tests identity, not equal contents: a rebuilt map with the same entries would not count
        // as shared.
        QCOMPARE(state.devicePositions.isSharedWith(floor.sharedDevicePositions()), shared);
        // The attributes are a list running parallel to the map, so both need the same number of
        // entries.
        QCOMPARE(qsizetype(state.positionAttributes->size()), expected.size());
        for (const QString &id : expected) {
            QVERIFY2(state.attributesOf(id)->opacity == QvOpacity::invisible, qPrintable(id));
        }
        // A reach of 100 m covers the whole plan, so each listed position has to come back once,
        // the invisible ones included. A position left out of the state must not turn up again
        // through the index.
        QCOMPARE(qsizetype(state.selectablePositionsNear(QPointF(10, 5), 100).size()),
                 expected.size());
        QCOMPARE(qsizetype(state.selectableDevicePositions().size()), expected.size());
    }

    // The attributes are kept beside the map, entry by entry: a position
    // added to the map since the take-over has the defaults, one the map
    // does not hold has none.
    void attributesOfAPosition()
    {
        const FloorPlanRooms floor = attributeFloor();
        FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::lightValues, false, {}, 800, 600,
                                         0)
                .updateRooms(floor, StructureState());
        QVERIFY(state.devicePositions.isSharedWith(floor.sharedDevicePositions()));
        QVERIFY(state.attributesOf(u"empty"_s)->opacity == QvOpacity::invisible);
        QCOMPARE(state.attributesOf(u"unknown"_s), std::nullopt);
        // edit() detaches the state's map from the floor's before changing it. The new entry goes
        // to the end, so the earlier positions keep their index and with it their attributes;
        // `late` lies past the end of the list and gets the defaults.
        state.devicePositions.edit().set(u"late"_s, test::planPosition(u"late"_s, {9, 9}, {0, 0}));
        QCOMPARE(state.attributesOf(u"late"_s), std::optional(FloorPlanPositionAttributes()));
        QVERIFY(state.attributesOf(u"empty"_s)->opacity == QvOpacity::invisible);
        // The floor's own map is left as it was.
        QVERIFY(!floor.devicePositions().contains(u"late"_s));
    }

    // A state whose attributes were changed hits and selects by its own.
    void selectionFollowsTheAttributes()
    {
        FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::normal, false, {}, 800, 600, 0)
                .updateRooms(attributeFloor(), StructureState());
        const QPointF inGroup(2, 1);
        // Captures the state by reference, so calling it again after the edit sees the new
        // attributes. The neighbours are a metre away, which leaves `inGroup` as the one position
        // within 0.5 m.
        const auto candidates = [&state, inGroup] {
            QStringList ids;
            for (const FloorPlanDevicePosition *position :
                 state.selectablePositionsNear(inGroup, 0.5)) {
                ids.append(position->id);
            }
            return ids;
        };
        const auto hit = [&state, inGroup] {
            const std::optional<FloorPlanRenderEvent> event =
                floorPlanHitTest(state, inGroup, false);
            return event ? event->id() : QString();
        };
        QVERIFY(candidates().contains(u"inGroup"_s));
        QCOMPARE(hit(), u"inGroup"_s);

        // An attribute has the same index in the list as its position has in the map, so the map's
        // indexOf finds the slot. edit() gives the state its own copy of the list before the
        // write.
        state.positionAttributes.edit()[*state.devicePositions->indexOf(u"inGroup"_s)]
            .isSelectable = false;
        QVERIFY(!candidates().contains(u"inGroup"_s));
        // Room R also lies under the tap, so the tap may still hit something, just not this
        // position.
        QVERIFY(hit() != u"inGroup"_s);
        QVERIFY(!state.attributesOf(u"inGroup"_s)->isSelectable);
    }

    // Equal states hold the same positions with the same attributes, in
    // whatever order their maps list them.
    void equalityComparesAttributesByPosition_data()
    {
        QTest::addColumn<bool>("reordered");
        QTest::addColumn<bool>("attributesFollow");
        QTest::addColumn<bool>("changeOne");
        QTest::addColumn<bool>("equal");
        QTest::newRow("the same map and attributes") << false << true << false << true;
        QTest::newRow("the same map, one attribute changed") << false << true << true << false;
        QTest::newRow("another order, attributes moved along") << true << true << false << true;
        // Only the map is reversed, so each attribute now belongs to a different position. Equal
        // lists in equal places are not enough for equal states.
        QTest::newRow("another order, attributes left in place") << true << false << false << false;
    }
    void equalityComparesAttributesByPosition()
    {
        QFETCH(bool, reordered);
        QFETCH(bool, attributesFollow);
        QFETCH(bool, changeOne);
        QFETCH(bool, equal);
        // Light-value mode gives the positions differing attributes, for example an invisible
        // `empty`. If they were all alike, attributes left in place could not be told from
        // attributes moved along.
        const FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::lightValues, false, {}, 800, 600,
                                         0)
                .updateRooms(attributeFloor(), StructureState());
        const qsizetype count = state.devicePositions->size();
        FloorPlanRendererState other = state;
        if (reordered) {
            FloorPlanPositionMap positions;
            FloorPlanAttributeList attributes;
            for (qsizetype n = 0; n < count; ++n) {
                // Runs from the back: with 8 positions, n = 0 takes index 7, which is `faulty`.
                // Using i for the attribute takes it along with its position; using n gives
                // `faulty` the attribute of `empty`.
                const qsizetype i = count - 1 - n;
                const auto &[id, position] = state.devicePositions->begin()[i];
                positions.set(id, position);
                attributes.push_back(
                    state.positionAttributes->at(size_t(attributesFollow ? i : n)));
            }
            other.devicePositions = std::move(positions);
            other.positionAttributes = std::move(attributes);
        }
        if (changeOne) {
            // edit() detaches the list first, so `state` keeps the old value and the two really
            // differ.
            FloorPlanPositionAttributes &first = other.positionAttributes.edit().front();
            first.isSelectable = !first.isSelectable;
        }
        // Compared both ways, because a comparison that walks one map and looks things up in the
        // other could depend on the side.
        QCOMPARE(other == state, equal);
        QCOMPARE(state == other, equal);
    }

    void takingOverAFloor()
    {
        StructureState shared;
        // The floor is 10 x 10, so its fit is min(800 / 10, 600 / 10) = 60 and the shared 50 is
        // too small. Offset and rotation are taken over as they are.
        shared.scale = 50;
        shared.offset = QPointF(12, -8);
        shared.rotation = 3;
        FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::normal, false, {}, 800, 600, 0);
        // Stands for a selection still in progress, which must not survive the change of floor.
        state.currentSelectedIds = idSet({"x"});
        state = state.updateRooms(attributeFloor(), shared);
        QCOMPARE(state.size, QSizeF(10, 10));
        QCOMPARE(state.scale, 60.0); // the shared scale, brought up to the fit
        QCOMPARE(state.offset, QPointF(12, -8));
        QCOMPARE(state.rotation, 3);
        QVERIFY(state.currentSelectedIds.isEmpty());

        // A new focus fits the focused room and centres it.
        FloorPlanRooms floor = attributeFloor();
        // A copy, since the floor itself is not edited: a new FloorPlanRooms is built from the
        // changed rooms and the other parts.
        FloorPlanRoomMap rooms = floor.rooms();
        rooms.set(QStringLiteral("small"), test::planRoom(QStringLiteral("small"), {6, 2},
                                                          {{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
        floor = FloorPlanRooms(rooms, floor.devicePositions(), floor.devices(), floor.groups());
        shared.focusedId = QStringLiteral("small");
        state = state.updateRooms(floor, shared);
        QCOMPARE(state.focusedId, QStringLiteral("small"));
        // The room is 2 x 1 m, so its width decides: 800 / 2 = 400. Its centre is (7, 2.5) and the
        // plan's is (5, 5), which makes the offset (-800, 1000).
        QCOMPARE(state.scale, 400.0);
        QCOMPARE(state.offset, QPointF((5 - 7) * 400.0, (5 - 2.5) * 400.0));
        // The lower limit stays the fit of the whole floor, so one can still zoom out from the
        // focused room.
        QCOMPARE(state.minLimit, 60.0);
    }

    // Taps and positions are in plan metres. In the first row the distances are 0.3 for A and 0.32
    // for D, close enough to count as a tie, and the position with devices wins although it is
    // slightly farther away.
    void hitTest_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QPointF>("tap");
        QTest::addColumn<bool>("longPress");
        QTest::addColumn<QString>("hit");
        QTest::addColumn<QPointF>("origin");
        // Positions whose id starts with "D" carry devices.
        QTest::newRow("near tie goes to the position with devices")
            << QStringList{u"A"_s, u"D"_s} << QList<QPointF>{{5.3, 8}, {5, 8.32}} << QPointF(5, 8)
            << false << u"D"_s << QPointF(5, 8);
        // The same distances with the map order turned round: the empty A is nearer by 0.02 but
        // cannot displace D, which came first and has a device.
        QTest::newRow("near tie without devices keeps the best")
            << QStringList{u"D"_s, u"A"_s} << QList<QPointF>{{5, 8.32}, {5.3, 8}} << QPointF(5, 8)
            << false << u"D"_s << QPointF(5, 8);
        // Positions a tap looks at lie in several square metres; map order
        // still decides a near tie between two positions with devices.
        QTest::newRow("near tie across square metres in map order")
            << QStringList{u"D1"_s, u"D2"_s} << QList<QPointF>{{5.3, 8}, {4.68, 8}} << QPointF(5, 8)
            << false << u"D2"_s << QPointF(5, 8);
        // The distances are 0.94, 0.98, 1.02 and 1.06. Each is a near tie with the one before, so
        // the choice passes along the chain to D4, which is more than a metre away. A search that
        // stopped at one metre would miss D3 and D4 and give another answer.
        QTest::newRow("a chain of near ties beyond the radius")
            << QStringList{u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s}
            << QList<QPointF>{{5.94, 8}, {5, 8.98}, {3.98, 8}, {5, 6.94}} << QPointF(5, 8) << false
            << u"D4"_s << QPointF(5, 8);
        // 5e9 is beyond the range of a 32-bit integer, so numbering its square metre that way
        // would overflow. The position still has to be found.
        QTest::newRow("a position beyond every numbered square metre")
            << QStringList{u"A"_s, u"D"_s} << QList<QPointF>{{5, 8}, {5e9, 8}} << QPointF(5e9, 8)
            << false << u"D"_s << QPointF(5e9, 8);
        // 0.97 m is inside a metre but too near the limit to count on its own, whereas the chain
        // above starts with 0.94, which does. The tap then goes to the room beneath.
        QTest::newRow("candidate near the radius falls to the room")
            << QStringList{u"D"_s} << QList<QPointF>{{5.97, 8}} << QPointF(5, 8) << false << "B"
            << QPointF(5, 8);
        // A long press reaches less far than a tap: 0.7 m is too much for it and it gets the room.
        QTest::newRow("long press beyond half a metre")
            << QStringList{u"D"_s} << QList<QPointF>{{5.7, 8}} << QPointF(5, 8) << true << "B"
            << QPointF(5, 8);
        QTest::newRow("long press within half a metre")
            << QStringList{u"D"_s} << QList<QPointF>{{5.3, 8}} << QPointF(5, 8) << true << "D"
            << QPointF(5, 8);
        // (3, 3.5) lies in both rooms and the smaller one wins. The origin is relative to that
        // room's offset: (3 - 2, 3.5 - 2) = (1, 1.5).
        QTest::newRow("the smaller room inside the larger")
            << QStringList{} << QList<QPointF>{} << QPointF(3, 3.5) << false << "S"
            << QPointF(1, 1.5);
        // On an outline the importer's rule decides: the left edge lies
        // outside, the right edge inside.
        QTest::newRow("on the smaller room's left edge: the larger")
            << QStringList{} << QList<QPointF>{} << QPointF(2, 3) << false << "B" << QPointF(2, 3);
        // S covers x from 2 to 4, so x = 4 still belongs to it; the origin is (4 - 2, 3 - 2) = (2,
        // 1).
        QTest::newRow("on the smaller room's right edge: the smaller")
            << QStringList{} << QList<QPointF>{} << QPointF(4, 3) << false << "S" << QPointF(2, 1);
        // An empty id stands for no event at all, and the origin column is then not looked at.
        QTest::newRow("outside every room") << QStringList{u"D"_s} << QList<QPointF>{{5, 5}}
                                            << QPointF(20, 20) << false << u""_s << QPointF();
    }
    void hitTest()
    {
        QFETCH(QStringList, ids);
        QFETCH(QList<QPointF>, points);
        QFETCH(QPointF, tap);
        QFETCH(bool, longPress);
        QFETCH(QString, hit);
        QFETCH(QPointF, origin);
        std::vector<std::pair<QString, Point>> placed;
        // ids and points run in parallel, and their order becomes the map's order, which some of
        // the rows depend on.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            placed.emplace_back(ids[i], Point{points[i].x(), points[i].y()});
        }
        const std::optional<FloorPlanRenderEvent> event =
            floorPlanHitTest(hitState(placed), tap, longPress);
        QCOMPARE(event.has_value(), !hit.isEmpty());
        if (event) {
            QCOMPARE(event->id(), hit);
            QCOMPARE(event->origin, origin);
            QCOMPARE(event->isLongPress, longPress);
            // B and S are the only rooms in hitState, so any other id must be reported as a device
            // position.
            const bool isRoom = hit == QStringLiteral("B") || hit == QStringLiteral("S");
            QVERIFY(
                event->structureType
                == (isRoom ? domain::StructureType::room : domain::StructureType::devicePosition));
        }
    }

    // The tap index finds every position within reach, in map order, on a
    // dense floor as on one spread over kilometres, also left of and above
    // the origin.
    void tapIndexFindsEveryPositionInReach_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        // The points share the column between x = 2 and 3 except one, and the first and last also
        // share a square metre although they are far apart in the map. Sorting by place must not
        // change the order of the result.
        QTest::newRow("one column, rows out of order")
            << QList<QPointF>{{2.5, 9.5}, {2.5, 1.5}, {2.2, 5.5}, {2.7, 1.2}, {7, 3}, {2.4, 9.1}};
        QTest::newRow("kilometres apart") << QList<QPointF>{
            {0.5, 0.5}, {4000.5, 2.5}, {-2500, 3}, {0.7, 0.2}, {4000.2, 2.9}, {-2500.4, 3.3}};
        // Converting -0.2 to an integer gives 0, while rounding down gives -1. Points on both
        // sides of the origin show whether the index keeps them apart and still finds neighbours
        // across it.
        QTest::newRow("left of and above the origin") << QList<QPointF>{
            {-3.5, -2.5}, {-0.2, -0.1}, {0.1, -0.3}, {-1.5, 4}, {-3.4, -2.2}, {-0.9, -0.9}};
    }
    void tapIndexFindsEveryPositionInReach()
    {
        QFETCH(QList<QPointF>, points);
        FloorPlanPositionMap positions;
        Ids ids;
        for (const QPointF &point : points) {
            // Numbered before the insertion: p0, p1 and so on in the order of the row.
            const QString id = u"p%1"_s.arg(positions.size());
            positions.set(id, test::planPosition(id, {point.x(), point.y()}, {0, 0}, idSet({"d"})));
            ids.insert(id);
        }
        FloorPlanRoomMap rooms;
        // The room lists every id because updateRooms leaves out positions that are in no room. It
        // does not matter that many of them lie outside its outline.
        rooms.set(u"R"_s,
                  test::planRoom(u"R"_s, {0, 0}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, ids));
        const FloorPlanRendererState state =
            FloorPlanRendererState::init({}, FloorPlanRenderMode::normal, false, {}, 800, 600, 0)
                .updateRooms(FloorPlanRooms(rooms, positions, {}, {}), StructureState());
        for (const QPointF &at : points) {
            // The larger reach extends over more than one neighbouring square metre, the smaller
            // one at most into the next.
            for (const double reach : {0.5, 2.0}) {
                const std::vector<const FloorPlanDevicePosition *> near =
                    state.selectablePositionsNear(at, reach);
                // Map order is checked by address: this relies on the map keeping its entries in
                // one block, where a higher address means a later entry. The pointers refer to
                // that block, so the state's map must not be edited while they are in use.
                QVERIFY(std::is_sorted(near.begin(), near.end()));
                for (const auto &[id, position] : *state.devicePositions) {
                    const domain::Point centre = position.centre();
                    // Each position in reach has to be found. Extra ones beyond the reach do not
                    // fail the test, so a caller still has to check distances.
                    if (std::hypot(centre.x - at.x(), centre.y - at.y()) <= reach) {
                        QVERIFY2(std::find(near.begin(), near.end(), &position) != near.end(),
                                 qPrintable(id));
                    }
                }
            }
        }
    }

    void selectByTap_data()
    {
        QTest::addColumn<FloorPlanRenderMode>("mode");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("expected");
        using M = FloorPlanRenderMode;
        // The handler answers with the tapped id, and the mode decides how that answer is combined
        // with the earlier selection: toggled, cleared or replaced.
        QTest::newRow("multi select removes a selected one")
            << M::multiSelect << QStringList{u"a"_s, u"b"_s} << u"a"_s << true
            << QStringList{u"b"_s};
        QTest::newRow("multi select adds") << M::multiSelect << QStringList{u"b"_s} << u"a"_s
                                           << true << QStringList{u"b"_s, u"a"_s};
        // Tapping one of two selected ids clears both; `b` does not remain as it would in
        // multi-select.
        QTest::newRow("normal clears on a selected one")
            << M::normal << QStringList{u"a"_s, u"b"_s} << u"a"_s << true << QStringList{};
        QTest::newRow("normal replaces")
            << M::normal << QStringList{u"b"_s} << u"a"_s << true << QStringList{u"a"_s};
        // A second tap on a selected entry does not clear it in this mode.
        QTest::newRow("scene groups replace even a selected one")
            << M::sceneGroups << QStringList{u"a"_s} << u"a"_s << true << QStringList{u"a"_s};
        // nullopt from the handler means that the tap is not acted on. It is not an empty
        // selection.
        QTest::newRow("no answer leaves the selection")
            << M::normal << QStringList{u"a"_s, u"b"_s} << u"a"_s << false
            << QStringList{u"a"_s, u"b"_s};
    }
    void selectByTap()
    {
        QFETCH(FloorPlanRenderMode, mode);
        QFETCH(QStringList, selected);
        QFETCH(QString, tapped);
        QFETCH(bool, answers);
        QFETCH(QStringList, expected);
        FloorPlanRenderEvent seen;
        // The handler stores the event and then answers. It holds `seen` by reference, so `seen`
        // has to be declared before the state that keeps the handler.
        FloorPlanRendererState state = FloorPlanRendererState::init(
            [&seen, answers, tapped](const FloorPlanRenderEvent &event) -> std::optional<Ids> {
                seen = event;
                return answers ? std::optional<Ids>(Ids{tapped}) : std::nullopt;
            },
            mode, false, {}, 800, 600, 0);
        state.selectedIds = Ids(selected);
        FloorPlanRenderEvent tap;
        tap.ids = {tapped};
        const FloorPlanRendererState next = state.select(tap);
        QCOMPARE(next.selectedIds, Ids(expected));
        // Comparing the vectors also pins down the order: an added id goes behind those already
        // selected.
        QCOMPARE(next.selectedIds.toVector(), Ids(expected).toVector());
        // The handler is shown the selection as it was before the tap.
        QCOMPARE(seen.selectedIds, Ids(selected));
    }

    void rectangleSelection_data()
    {
        QTest::addColumn<int>("rotation");
        for (int rotation = 0; rotation < 4; ++rotation) {
            QTest::addRow("%d quarter turns", rotation) << rotation;
        }
    }
    void rectangleSelection()
    {
        QFETCH(int, rotation);
        std::vector<FloorPlanRenderEvent> events;
        // The answer to the end of the gesture. The handler holds it by reference, so the test can
        // change it between two endings.
        std::optional<Ids> endAnswer = idSet({"extra"});
        // While the rectangle grows, the handler accepts the ids it is given. At the end it
        // returns `endAnswer` instead, which need not have anything to do with the rectangle.
        FloorPlanRendererState state = FloorPlanRendererState::init(
            [&events, &endAnswer](const FloorPlanRenderEvent &event) -> std::optional<Ids> {
                events.push_back(event);
                return event.gesture == FloorPlanGesture::end ? endAnswer
                                                              : std::optional<Ids>(event.ids);
            },
            FloorPlanRenderMode::multiSelect, false, {}, 800, 600, 0);
        state = state.updateRooms(attributeFloor(), StructureState());
        // Set after updateRooms, which takes rotation and scale from the structure state and would
        // overwrite them.
        state.rotation = rotation;
        state.scale = 40;
        state.selectedIds = idSet({"sensor"});
        // Around "inGroup" at (2, 1) with 0.3 m margins whole; half of
        // "otherGroup" at (3, 1) only.
        const auto corner = [&state](double x, double y) {
            return state.planToArea(QPointF(x, y));
        };
        // Puts the state where a press with the left button in multi-select would leave it:
        // selecting, with the start kept in area pixels.
        state.mode = FloorPlanGestureMode::selecting;
        state.initialFocalPoint = corner(1.6, 0.6);
        // Moving twice to the same point must not change the result, because the argument is where
        // the pointer is and not how far it went.
        state = state.handlePointerMoveEvent(corner(3.0, 1.4));
        state = state.handlePointerMoveEvent(corner(3.0, 1.4));
        QVERIFY(events.back().gesture == FloorPlanGesture::update);
        QCOMPARE(events.back().ids, idSet({"inGroup"}));
        QCOMPARE(state.currentSelectedIds, idSet({"inGroup"}));
        // In a turned plan the second corner can lie left of or above the first, so the expected
        // rectangle is normalised to positive sides.
        QCOMPARE(state.selectionRect(), QRectF(corner(1.6, 0.6), corner(3.0, 1.4)).normalized());

        const FloorPlanRendererState ended = state.endGesture();
        QVERIFY(events.back().gesture == FloorPlanGesture::end);
        QCOMPARE(events.back().ids, idSet({"inGroup"}));
        // The answer is added to the earlier selection in place of the ids under the rectangle, so
        // `extra` is in and `inGroup` is not.
        QCOMPARE(ended.selectedIds, idSet({"sensor", "extra"}));
        QVERIFY(ended.mode == FloorPlanGestureMode::idle);
        QVERIFY(ended.currentSelectedIds.isEmpty());
        QCOMPARE(ended.selectionOffset, QPointF(0, 0));

        // Ends the same gesture again, which works because endGesture left `state` unchanged.
        // Without an answer only the earlier selection remains.
        endAnswer = std::nullopt;
        QCOMPARE(state.endGesture().selectedIds, idSet({"sensor"}));
    }

    // In normal mode the first move turns idle into moving, and the offset follows the pointer's
    // value. No handler is set, so ending the gesture makes the current ids the selection without
    // asking anyone.
    void dragPans()
    {
        FloorPlanRendererState state = area(800, 600, QSizeF(20, 10));
        state = state.handlePointerMoveEvent(QPointF(30, -20));
        QCOMPARE(state.offset, QPointF(30, -20));
        QVERIFY(state.mode == FloorPlanGestureMode::moving);
        state.currentSelectedIds = idSet({"kept"});
        state = state.endGesture();
        QCOMPARE(state.selectedIds, idSet({"kept"}));
        QVERIFY(state.mode == FloorPlanGestureMode::idle);
    }
};

// The points and rectangles used here belong to Qt Core, and no test needs an event loop or a
// window.
QTEST_GUILESS_MAIN(TstFloorPlanRendererState)
#include "tst_floor_plan_renderer_state.moc"
