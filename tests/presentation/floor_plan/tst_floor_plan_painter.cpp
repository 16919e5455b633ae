/*
 * Draws a single device position in a square room into a small picture and compares pixels, or
 * whole pictures, with what the painter should produce. A scene value describes the position and
 * builds the maps the painter takes; the probe helpers turn metres from the centre into pixel
 * coordinates. Tests of colours and shapes use a fresh painter per picture. The pan and zoom tests
 * keep one painter across several frames, change just the view between them, and hold the end
 * result against a fresh painter's exact drawing.
 */
#include "presentation/floor_plan/floor_plan_painter.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace orbilume;
using namespace orbilume::application;
using namespace orbilume::presentation;
using domain::DeviceType;

namespace {

constexpr double kScale = 100.0;    // pixels per metre
// Take these as ranks rather than hues: 0x102030 < 0x20A040 < 0x3040F0. The sector tests rely on
// this order, so a new value must keep its place in it.
constexpr QRgb kRed = 0xFF102030;   // lowest value: the first sector
constexpr QRgb kGreen = 0xFF20A040; // middle
constexpr QRgb kBlue = 0xFF3040F0;  // highest
constexpr QRgb kPrimary = 0xFFE0182D;

/// One position of the given kind in the middle of a 4 x 4 m room, drawn
/// at 100 px per metre into a transparent 400 x 400 picture.
struct Scene
{
    // An empty string stands for one device without groups, while an empty list means no device at
    // all; the two are drawn differently.
    QStringList groupsOfDevices; // "a,b" = one device in groups a and b
    DeviceType type = DeviceType::light;
    bool filled = true;
    QvOpacity opacity = QvOpacity::active;
    bool hasError = false;
    bool highlighted = false;
    int rotation = 0;
    bool dark = false;
    double scale = kScale;
    FloorPlanPainter::Quality quality = FloorPlanPainter::Quality::exact;

    // Uses a new painter for each call, so nothing kept from an earlier picture can hide a
    // mistake.
    QImage render() const
    {
        FloorPlanPainter painter;
        return render(painter, QPointF(0, 0));
    }

    /// Draws with `painter` (given the floor first when `setUp`), the plan
    /// moved by `shift` pixels.
    QImage render(FloorPlanPainter &painter, QPointF shift, bool setUp = true) const
    {
        // The colours run against the names on purpose of the sorting checks: "a" has the highest
        // value, "b" the lowest and "c" the middle one, so sorting by name and sorting by colour
        // give different sectors.
        FloorPlanGroupMap groups;
        groups.set(QStringLiteral("a"), FloorPlanGroup{QStringLiteral("a"), true, kBlue, {}});
        groups.set(QStringLiteral("b"), FloorPlanGroup{QStringLiteral("b"), true, kRed, {}});
        groups.set(QStringLiteral("c"), FloorPlanGroup{QStringLiteral("c"), true, kGreen, {}});
        FloorPlanDeviceMap devices;
        FloorPlanDevicePosition position;
        position.id = QStringLiteral("p");
        position.plannedType = type;
        position.position = {2, 2};
        const FloorPlanPositionAttributes attributes{true, filled, hasError, opacity};
        for (qsizetype i = 0; i < groupsOfDevices.size(); ++i) {
            const QString id = QStringLiteral("d%1").arg(i);
            FloorPlanDevice device{id, {}, std::nullopt, false};
            // Skipping empty parts matters for the empty string: without it the device would be
            // put into a group with an empty id.
            for (const QString &group :
                 groupsOfDevices[i].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                device.groups.insert(group);
            }
            devices.set(id, device);
            position.devices.insert(id);
        }
        FloorPlanPositionMap positions;
        positions.set(position.id, position);
        FloorPlanRoomMap rooms;
        rooms.set(QStringLiteral("r"), FloorPlanRoom{QStringLiteral("r"),
                                                     QStringLiteral("r"),
                                                     {QStringLiteral("p")},
                                                     {0, 0},
                                                     {{0, 0}, {4, 0}, {4, 4}, {0, 4}}});

        // With setUp false the painter keeps the floor, colours and highlight it already has.
        // Changes to the scene's type, error flag, theme or groups then have no effect; just
        // shift, rotation, scale and quality reach the paint call.
        if (setUp) {
            painter.setColors(FloorPlanColors::forTheme(dark, QColor::fromRgba(kPrimary)));
            painter.setFloor(rooms, positions, {attributes}, devices, groups);
            if (highlighted) {
                painter.setHighlighted({QStringLiteral("p")});
            }
        }
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Clearing it makes every spot the painter leaves
        // alone read as 0, which the "nothing here" checks compare with.
        image.fill(Qt::transparent);
        QPainter p(&image);
        // The calls apply to a point in reverse order: the room's centre (2, 2) moves to the
        // origin, is scaled and turned there, and then lands on pixel (200, 200) plus the shift.
        // The position therefore stays in the middle at any scale or rotation.
        QTransform planToScreen;
        planToScreen.translate(200 + shift.x(), 200 + shift.y());
        planToScreen.rotate(90.0 * rotation);
        planToScreen.scale(scale, scale);
        planToScreen.translate(-2, -2);
        painter.paint(p, planToScreen, rotation, scale, QRectF(0, 0, 400, 400), quality);
        // Painting must be finished before the image is read and converted.
        p.end();
        // Converts to plain colour components so that pixels can be compared with the constants
        // above; the premultiplied form holds them already scaled by alpha.
        return image.convertToFormat(QImage::Format_ARGB32);
    }
};

/// The pixel `distance` metres from the centre in the direction `degrees`
/// clockwise from 12 o'clock.
QRgb probe(const QImage &image, double degrees, double distance)
{
    // Sine goes to x and negated cosine to y because 0 degrees points up and y grows downwards.
    // For 60 degrees and 0.2 m this gives x = 200 + 17.3 and y = 200 - 10, that is pixel (217,
    // 190).
    const double radians = degrees * M_PI / 180.0;
    const QPoint at(int(std::lround(200 + kScale * distance * std::sin(radians))),
                    int(std::lround(200 - kScale * distance * std::cos(radians))));
    return image.pixel(at);
}

// The pixel dx metres right of and dy metres below the centre, at the default scale; (0.6, -0.39)
// reads pixel (260, 161). It fits scenes drawn without a shift.
QRgb probeAt(const QImage &image, double dx, double dy)
{
    return image.pixel(int(std::lround(200 + kScale * dx)), int(std::lround(200 + kScale * dy)));
}

} // namespace

// Needed for the opacity column of the probes table.
Q_DECLARE_METATYPE(QvOpacity)

class TstFloorPlanPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Also supplies the rows of the pan and zoom tests, so a row added here runs there too.
    void sectorsClockwiseFromTwelve_data()
    {
        QTest::addColumn<int>("rotation");
        for (int rotation = 0; rotation < 4; ++rotation) {
            QTest::addRow("%d quarter turns", rotation) << rotation;
        }
    }
    void sectorsClockwiseFromTwelve()
    {
        QFETCH(int, rotation);
        // Three devices in groups a, b, c: sectors in ascending colour value.
        Scene scene{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}};
        scene.rotation = rotation;
        const QImage image = scene.render();
        // Three equal sectors span 120 degrees each, so their middles lie at 60, 180 and 300
        // degrees. The sectors turn with the plan: after one quarter turn the first is probed at
        // 150 degrees.
        const double turn = 90.0 * rotation;
        QCOMPARE(probe(image, turn + 60, 0.2), kRed);
        QCOMPARE(probe(image, turn + 180, 0.2), kGreen);
        QCOMPARE(probe(image, turn + 300, 0.2), kBlue);
    }

    // A group counts once per device, not once per plan position. Merging the two "a" devices
    // would leave two halves, with the probe at 180 degrees right on their border.
    void repeatedGroupsGiveEqualSectors()
    {
        // Groups a, b and a again: b (lowest) then a twice.
        const QImage image =
            Scene{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}}.render();
        QCOMPARE(probe(image, 60, 0.2), kRed);
        QCOMPARE(probe(image, 180, 0.2), kBlue);
        QCOMPARE(probe(image, 300, 0.2), kBlue);
    }

    void probes_data()
    {
        QTest::addColumn<QStringList>("devices");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QvOpacity>("opacity");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("highlighted");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QPointF>("at"); // metres from the centre
        QTest::addColumn<QRgb>("expected");
        // Device types travel through the table as int and are cast back in probes().
        const int light = int(DeviceType::light);
        const int sensor = int(DeviceType::basicSensor);
        const int button = int(DeviceType::basicSwitch);
        const QStringList one{QStringLiteral("a")};
        const QStringList twoGroups{QStringLiteral("a,b")};
        const QStringList none{QString()};
        const QStringList noDevices{};
        const auto A = QvOpacity::active;
        const auto faded = QvOpacity::notSelectable;
        QTest::newRow("one group: a full disc")
            << one << light << true << A << false << false << false << QPointF(0.25, 0) << kBlue;
        // Alpha 0.2 of 255 is 51, or 0x33, while the colour components stay those of the group.
        QTest::newRow("not selectable: alpha 0.2")
            << one << light << true << faded << false << false << false << QPointF(0, 0.1)
            << QRgb(0x333040F0);
        // Together with the row above at 0.25 m this brackets the edge of the disc: coloured at
        // pixel 225, empty at pixel 233.
        QTest::newRow("outside the disc nothing")
            << one << light << true << A << false << false << false << QPointF(0.33, 0) << QRgb(0);
        // The position itself is faded here, so a ring drawn with the position's opacity would
        // fail.
        QTest::newRow("highlight ring at full strength on a faded position")
            << one << light << true << faded << false << true << false << QPointF(0.35, 0)
            << kPrimary;
        QTest::newRow("error badge at full strength on a faded position")
            << one << light << true << faded << true << false << false << QPointF(0.6, -0.39)
            << QRgb(0xFFCF0000);
        QTest::newRow("exclamation mark of the badge")
            << one << light << true << A << true << false << false << QPointF(0.39, -0.455)
            << QRgb(0xFFFFFFFF);
        QTest::newRow("exclamation dot of the badge")
            << one << light << true << A << true << false << false << QPointF(0.39, -0.39 + 0.1625)
            << QRgb(0xFFFFFFFF);
        QTest::newRow("outline ring in the group colour")
            << one << light << false << A << false << false << false << QPointF(0.25, 0) << kBlue;
        QTest::newRow("outline ring inside is empty")
            << one << light << false << A << false << false << false << QPointF(0.1, 0) << QRgb(0);
        // The colour of the outline ring depends on the groups: one group gives its own colour,
        // several give the foreground colour, and a device without groups gives grey.
        QTest::newRow("outline ring of two groups in the foreground")
            << twoGroups << light << false << A << false << false << false << QPointF(0, 0.25)
            << QRgb(0xFF000000);
        QTest::newRow("outline ring without groups in neutral grey")
            << none << light << false << A << false << false << false << QPointF(0, 0.25)
            << QRgb(0xFF888888);
        // Without devices the ring sits further out and is thinner: it is met at 0.3 m, and 0.2 m
        // is already empty.
        QTest::newRow("no devices: thin ring") << noDevices << light << false << A << false << false
                                               << false << QPointF(0.3, 0) << QRgb(0xFF000000);
        QTest::newRow("no devices: nothing inside") << noDevices << light << false << A << false
                                                    << false << false << QPointF(0.2, 0) << QRgb(0);
        QTest::newRow("sensor disc in the background colour")
            << one << sensor << true << A << false << false << false << QPointF(0.2, 0)
            << QRgb(0xFFFFFFFF);
        QTest::newRow("sensor symbol in the foreground")
            << one << sensor << true << A << false << false << false << QPointF(0, 0)
            << QRgb(0xFF000000);
        QTest::newRow("pushbutton symbol in the foreground")
            << one << button << true << A << false << false << false << QPointF(0.1, 0.1)
            << QRgb(0xFF000000);
        QTest::newRow("dark: sensor disc black") << one << sensor << true << A << false << false
                                                 << true << QPointF(0.2, 0) << QRgb(0xFF000000);
        QTest::newRow("dark: sensor symbol white") << one << sensor << true << A << false << false
                                                   << true << QPointF(0, 0) << QRgb(0xFFFFFFFF);
        QTest::newRow("dark: light without groups in light grey")
            << none << light << true << A << false << false << true << QPointF(0.2, 0)
            << QRgb(0xFFE5E5E5);
        QTest::newRow("dark: thin ring white") << noDevices << light << false << A << false << false
                                               << true << QPointF(0.3, 0) << QRgb(0xFFFFFFFF);
    }
    void probes()
    {
        QFETCH(QStringList, devices);
        QFETCH(int, type);
        QFETCH(bool, filled);
        QFETCH(QvOpacity, opacity);
        QFETCH(bool, hasError);
        QFETCH(bool, highlighted);
        QFETCH(bool, dark);
        QFETCH(QPointF, at);
        QFETCH(QRgb, expected);
        // The braces fill the fields in their declared order up to highlighted. The dark flag
        // comes after rotation in that order, so it is set by name.
        Scene scene{devices, DeviceType(type), filled, opacity, hasError, highlighted};
        scene.dark = dark;
        const QRgb pixel = probeAt(scene.render(), at.x(), at.y());
        // Premultiplied storage rounds: more so the fainter the colour.
        const int tolerance = qAlpha(expected) < 255 ? 3 : 1;
        const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
        QVERIFY2(close(qAlpha(pixel), qAlpha(expected)) && close(qRed(pixel), qRed(expected))
                     && close(qGreen(pixel), qGreen(expected))
                     && close(qBlue(pixel), qBlue(expected)),
                 qPrintable(QStringLiteral("pixel %1, expected %2")
                                .arg(pixel, 8, 16, QLatin1Char('0'))
                                .arg(expected, 8, 16, QLatin1Char('0'))));
    }

    // Highlight and error are switched on because both are drawn at full strength on faded
    // positions; invisible has to suppress them too. The points are the centre, the ring and the
    // badge.
    void invisiblePositionDrawsNothing()
    {
        Scene scene{{QStringLiteral("a")}};
        scene.opacity = QvOpacity::invisible;
        scene.highlighted = true;
        scene.hasError = true;
        const QImage image = scene.render();
        for (const QPointF at : {QPointF(0, 0), QPointF(0.35, 0), QPointF(0.6, -0.39)}) {
            QCOMPARE(probeAt(image, at.x(), at.y()), QRgb(0));
        }
    }

    // A pan copies the plan drawn before; it must look as if drawn anew.
    void panLooksAsDrawnAnew_data() { sectorsClockwiseFromTwelve_data(); }
    void panLooksAsDrawnAnew()
    {
        QFETCH(int, rotation);
        Scene scene{{QStringLiteral("a"), QStringLiteral("b")}};
        scene.rotation = rotation;
        scene.hasError = true;
        FloorPlanPainter panned;
        scene.render(panned, QPointF(0, 0));
        // Passing false for setUp leaves the painter as the first frame left it, so this second
        // frame can build on that drawing.
        const QImage afterPan = scene.render(panned, QPointF(37, -21), false);
        FloorPlanPainter fresh;
        QCOMPARE(afterPan, scene.render(fresh, QPointF(37, -21)));
    }

    // A zoom drawn progressively shows the old plan scaled, then draws the
    // new one in four bands over the next frames, and then looks exactly as
    // if drawn at once; so does a return to a zoom drawn before.
    void progressiveZoomEndsExact_data() { sectorsClockwiseFromTwelve_data(); }
    void progressiveZoomEndsExact()
    {
        QFETCH(int, rotation);
        Scene scene{{QStringLiteral("a"), QStringLiteral("b")}};
        scene.rotation = rotation;
        scene.hasError = true;
        FloorPlanPainter zoomed;
        // Gives the painter an exact picture of the first zoom, which the progressive frames below
        // start from.
        scene.render(zoomed, QPointF(0, 0));
        scene.scale = 0.8 * kScale;
        scene.quality = FloorPlanPainter::Quality::progressive;
        // This frame counts as the first one, before the loop.
        QImage shown = scene.render(zoomed, QPointF(0, 0), false);
        int frames = 1;
        // The limit of 10 ends the loop if the work never finishes; the count below then fails.
        while (zoomed.hasPendingWork() && frames < 10) {
            shown = scene.render(zoomed, QPointF(0, 0), false);
            ++frames;
        }
        // One frame with the scaled old plan plus four for the bands.
        QCOMPARE(frames, 5);
        scene.quality = FloorPlanPainter::Quality::exact;
        FloorPlanPainter fresh;
        QCOMPARE(shown, scene.render(fresh, QPointF(0, 0)));

        // A quarter turn goes the same way.
        scene.rotation = (rotation + 1) % 4;
        scene.quality = FloorPlanPainter::Quality::progressive;
        shown = scene.render(zoomed, QPointF(0, 0), false);
        // Shows that the turn really was spread over frames; otherwise the comparison below would
        // say nothing about the progressive path.
        QVERIFY(zoomed.hasPendingWork());
        while (zoomed.hasPendingWork()) {
            shown = scene.render(zoomed, QPointF(0, 0), false);
        }
        scene.quality = FloorPlanPainter::Quality::exact;
        FloorPlanPainter turned;
        QCOMPARE(shown, scene.render(turned, QPointF(0, 0)));

        // Back to the first zoom and turn, whose pictures were kept.
        scene.rotation = rotation;
        scene.scale = kScale;
        scene.quality = FloorPlanPainter::Quality::progressive;
        // No pending work is demanded here, since kept pictures may make the first frame complete;
        // the loop may run zero times.
        shown = scene.render(zoomed, QPointF(0, 0), false);
        while (zoomed.hasPendingWork()) {
            shown = scene.render(zoomed, QPointF(0, 0), false);
        }
        FloorPlanPainter first;
        scene.quality = FloorPlanPainter::Quality::exact;
        QCOMPARE(shown, scene.render(first, QPointF(0, 0)));
    }

    void outlineWidth_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light theme") << false;
        QTest::newRow("dark theme") << true;
    }
    void outlineWidth()
    {
        QFETCH(bool, dark);
        // A scene without devices, so just the walls matter at the probed pixels near the edge of
        // the picture.
        Scene scene{{}};
        scene.dark = dark;
        const QImage image = scene.render();
        // The left wall at x = 0 m lies at pixel column 0: 0.05 m = 5 px wide,
        // 2.5 px to either side; its row in the middle of the room.
        const QRgb wall = dark ? 0xFFFFFFFF : 0xFF000000;
        // The wall is centred on the room's edge, so the picture shows its inner half. That half
        // covers columns 0 and 1 and half of column 2; the half-covered column is not probed, and
        // column 3 is clear.
        QCOMPARE(image.pixel(0, 200), wall);
        QCOMPARE(image.pixel(1, 200), wall);
        QCOMPARE(image.pixel(3, 200), QRgb(0));
        // The top wall at y = 0: rows 0 and 1.
        QCOMPARE(image.pixel(200, 1), wall);
        QCOMPARE(image.pixel(200, 4), QRgb(0));
    }
};

// The test class with Q_OBJECT is defined in this source file, so the moc output has to be
// included after it, as the next line does.
QTEST_MAIN(TstFloorPlanPainter)
#include "tst_floor_plan_painter.moc"
