// Measures the floor-plan view on a generated floor: the frame time of the
// view while panning and zooming along a fixed path, the same scene drawn
// by a plain QGraphicsView with one item per room outline and position,
// the hit test of a tap and of a rectangle selection, and taking over a
// new floor; the tap and the take-over also on a floor four times as large,
// with their growth exponents.
//
// floor_plan_bench [rooms positions frames]   (default 500 2000 200)

#include "growth_exponent.h"

#include "application/building_structure/structure_notifier.h"
#include "application/floor_plan/floor_plan_hit_test.h"
#include "application/floor_plan/floor_plan_service.h"
#include "presentation/floor_plan/floor_plan_renderer.h"
#include "support/floor_plan/generated_floor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace orbilume;
using namespace orbilume::application;

namespace {

// The view, the peer and the picture all have this size, so both sides fill the same 1,152,000
// pixels. The pointer events of the path at (640, 450) lie at its centre; changing the size means
// changing them too.
constexpr QSize kArea(1280, 900);

// Both in milliseconds, as the samples are.
struct Figures
{
    double median = 0.0;
    double worst = 0.0;
};

// Takes the samples by value because sorting reorders them: the caller's own list keeps the order
// of the frames, which main needs to name the worst one. With an even count the upper of the two
// middle samples is the median, so 200 samples give index 100, the 101st smallest. No samples give
// zeros.
Figures figuresOf(std::vector<double> samples)
{
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

// Counts from nanoseconds because elapsed() gives whole milliseconds, which would round a hit test
// with a goal of 0.2 ms down to 0.
double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

/// The peer: one item per position, drawing its sectors, rings and
/// symbols as the view does, in plan metres.
class PositionItem : public QGraphicsItem
{
public:
    // One colour per sector, drawn clockwise in this order; an empty list draws a ring instead.
    PositionItem(std::vector<QColor> sectors, bool symbol)
        : m_sectors(std::move(sectors))
        , m_symbol(symbol)
    {}

    // Has to enclose all that paint() draws, since the scene decides by it what to repaint. The
    // widest shape is the ring, which reaches 0.3 plus half its pen, 0.31, so 0.8 on each side
    // leaves room.
    QRectF boundingRect() const override { return QRectF(-0.8, -0.8, 1.6, 1.6); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF pie(-0.3, -0.3, 0.6, 0.6);
        painter->setPen(Qt::NoPen);
        const int n = int(m_sectors.size());
        for (int i = 0; i < n; ++i) {
            painter->setBrush(m_sectors[size_t(i)]);
            if (n == 1) {
                painter->drawEllipse(pie);
            } else {
                // Qt counts pie angles in sixteenths of a degree, anticlockwise from three
                // o'clock. Starting at 90 degrees with a negative span therefore runs clockwise
                // from the top: with n = 4, sector 1 starts at 16 * (90 - 90) = 0 and spans -1440,
                // the quarter from three to six o'clock.
                painter->drawPie(pie, int(16 * (90 - 360.0 * i / n)), int(-16 * 360.0 / n));
            }
        }
        if (n == 0) {
            painter->setPen(QPen(Qt::black, 0.02));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QPointF(0, 0), 0.3, 0.3);
        }
        // The white disc covers the middle of the sectors and leaves a coloured band 0.075 wide
        // (0.3 - 0.225), so it has to be drawn after them and before the black square.
        if (m_symbol) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::white);
            painter->drawEllipse(QPointF(0, 0), 0.225, 0.225);
            painter->setBrush(Qt::black);
            painter->drawRoundedRect(QRectF(-0.13, -0.13, 0.26, 0.26), 0.04, 0.04);
        }
    }

private:
    std::vector<QColor> m_sectors;
    bool m_symbol;
};

// Fills the scene in plan metres, so pen widths are metres as well: the outline of 0.05 is 5 cm
// wide and grows with the zoom.
void buildPeerScene(QGraphicsScene &scene, const FloorPlanRooms &floor)
{
    QPen outline(Qt::black, 0.05);
    outline.setCapStyle(Qt::SquareCap);
    outline.setJoinStyle(Qt::MiterJoin);
    for (const auto &[roomId, room] : floor.rooms()) {
        QPolygonF polygon;
        for (const domain::Point &corner : room.absoluteCorners()) {
            polygon.append(QPointF(corner.x, corner.y));
        }
        scene.addPolygon(polygon, outline);
        auto *label = scene.addSimpleText(room.name);
        // Keeps the text at its pixel size. Without the flag the font's height would count as
        // metres and a name would cover many rooms.
        label->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        label->setPos(room.offset.x + 0.1, room.offset.y + 0.1);
    }
    for (const auto &[id, position] : floor.devicePositions()) {
        std::vector<QRgb> values;
        for (const QString &deviceId : position.devices) {
            // A device id that the floor does not know adds no sector, while a known device whose
            // group is missing adds a grey one. Each pair of device and group counts, so two
            // devices in the same group give two sectors of the same colour.
            if (const FloorPlanDevice *device = floor.devices().find(deviceId)) {
                for (const QString &groupId : device->groups) {
                    const FloorPlanGroup *group = floor.groups().find(groupId);
                    values.push_back(group != nullptr ? group->paletteColor : 0xFF888888);
                }
            }
        }
        // Puts equal colours side by side and makes the picture independent of the order of the
        // devices.
        std::sort(values.begin(), values.end());
        std::vector<QColor> sectors;
        for (const QRgb value : values) {
            sectors.push_back(QColor::fromRgba(value));
        }
        auto *item =
            new PositionItem(std::move(sectors), position.plannedType != domain::DeviceType::light);
        const domain::Point centre = position.centre();
        // paint() draws around (0, 0), so the item's position has to be the centre and not a
        // corner.
        item->setPos(centre.x, centre.y);
        // From here on the scene owns the item and deletes it.
        scene.addItem(item);
    }
}

/// The larger floor of the growth figures is this many times the given one.
constexpr int kGrowth = 4;

/// Taps at random points of the fitted plan.
Figures tapFigures(const FloorPlanRendererState &fitted)
{
    // The fixed seed gives every run the same sequence of points, so figures of different runs can
    // be compared.
    QRandomGenerator random(7);
    std::vector<double> taps;
    for (int i = 0; i < 1000; ++i) {
        // The point is made before the timer starts, so only the hit test is counted.
        const QPointF at(random.bounded(fitted.size.width()), random.bounded(fitted.size.height()));
        QElapsedTimer timer;
        timer.start();
        const auto hit = floorPlanHitTest(fitted, at, false);
        taps.push_back(millisecondsSince(timer));
        Q_UNUSED(hit);
    }
    return figuresOf(std::move(taps));
}

// Each pass starts from the same `state`, because updateRooms() returns the new state instead of
// changing the old one. The time is read before `next` goes out of scope, so freeing it is not
// counted.
Figures takeOverFigures(const FloorPlanRendererState &state, const FloorPlanRooms &floor,
                        const StructureState &structure)
{
    std::vector<double> takeOvers;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        const FloorPlanRendererState next = state.updateRooms(floor, structure);
        takeOvers.push_back(millisecondsSince(timer));
        Q_UNUSED(next);
    }
    return figuresOf(std::move(takeOvers));
}

/// One step of the fixed path: a pan of the plan by a few pixels, or a
/// wheel notch in or out.
struct Step
{
    QPointF pan;
    // Zero marks a step that pans; `take` in main chooses the event by this value.
    double wheel = 0.0;
};

// Repeats a cycle of 40 steps: 10 pans, 6 notches in, 14 pans while zoomed in, 6 notches out and 4
// pans. The notches cancel out, and the pans of a cycle add up to only (72, 60) pixels, for
// example 10 * -24 + 14 * 20 + 4 * 8 = 72 across, which keeps the plan in sight over many cycles.
// Fewer than 11 frames contain no zoom step at all.
std::vector<Step> path(int frames)
{
    std::vector<Step> steps;
    for (int i = 0; i < frames; ++i) {
        const int phase = i % 40;
        if (phase < 10) {
            steps.push_back({QPointF(-24, -12), 0});
        } else if (phase < 16) {
            steps.push_back({{}, -120}); // zoom in
        } else if (phase < 30) {
            steps.push_back({QPointF(20, 14), 0});
        } else if (phase < 36) {
            steps.push_back({{}, 120}); // zoom out
        } else {
            steps.push_back({QPointF(8, -4), 0});
        }
    }
    return steps;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the arguments are counted, because QApplication removes the options it
    // handles itself, such as -platform, from argc and argv.
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which is raised to 1 here; the default of 500
    // applies only when the argument is absent.
    const int rooms = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const int positions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2000;
    const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    const FloorPlanRooms floor =
        test::generatedFloor({.rooms = rooms, .positions = positions, .groupsPerLight = 4});
    std::printf("floor plan: %d rooms, %lld device positions, %d x %d pixels, %d frames\n", rooms,
                qlonglong(floor.devicePositions().size()), kArea.width(), kArea.height(), frames);

    auto service = std::make_shared<FloorPlanService>();
    auto structure = std::make_shared<StructureNotifier>();
    service->updateState(floor);
    presentation::FloorPlanRendererSources sources{
        [service, structure](FloorPlanRendererState initial) {
            return std::make_shared<FloorPlanRendererCubit>(service, structure, std::move(initial));
        },
        structure, nullptr};
    auto view = std::make_unique<presentation::FloorPlanRenderer>(
        sources, presentation::FloorPlanRenderer::Parameters{});
    // Neither the view nor the peer is shown by main. Both draw into the same picture, so the
    // figures hold no time of the window system.
    view->resize(kArea);
    QCoreApplication::processEvents();
    FloorPlanRendererCubit &cubit = *view->cubit();

    QGraphicsScene scene;
    buildPeerScene(scene, floor);
    const QRectF plan = scene.itemsBoundingRect();
    // centerOn() cannot scroll past the scene's rectangle. The margin of 10,000 m lets the peer
    // follow the view even where the path moves the plan's edge into the picture; otherwise the
    // two would draw different parts.
    scene.setSceneRect(plan.adjusted(-1e4, -1e4, 1e4, 1e4));
    QGraphicsView peer(&scene);
    peer.setRenderHint(QPainter::Antialiasing);
    // Scroll bars and a frame would take pixels from the viewport, which has to be the full 1280 x
    // 900 to match the view.
    peer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    peer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    peer.setFrameShape(QFrame::NoFrame);
    peer.resize(kArea);

    QImage image(kArea, QImage::Format_ARGB32_Premultiplied);
    // Like a shown window's backing store, the picture exists before the
    // first frame (its first fill would otherwise count in that frame).
    image.fill(Qt::white);
    std::vector<double> ours;
    std::vector<double> painting;
    std::vector<double> theirs;
    // One step of the path; the new state reaches the view.
    const auto take = [&cubit](const Step &step) {
        if (step.wheel != 0.0) {
            cubit.onPointerSignal({QPointF(640, 450), step.wheel});
        } else {
            cubit.onPointerMove({QPointF(640, 450), step.pan, Qt::LeftButton, false});
        }
        // Delivers posted events at once, inside the timed stretch, so that their cost counts as
        // part of the frame.
        QCoreApplication::sendPostedEvents();
    };
    for (const Step &step : path(frames)) {
        QElapsedTimer timer;
        timer.start();
        // The view then repaints the whole area.
        take(step);
        // Runs within the outer timer: the painting is a part of the frame, and the difference
        // between the two is the cost of the step itself.
        QElapsedTimer paint;
        paint.start();
        // The clearing is timed here and for the peer alike, so it does not favour either.
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the time is read, so that work it finishes
            // on closing is counted.
            QPainter painter(&image);
            // As the view paints itself (its paint event).
            view->render(painter, QSizeF(kArea),
                         presentation::FloorPlanPainter::Quality::progressive);
        }
        painting.push_back(millisecondsSince(paint));
        ours.push_back(millisecondsSince(timer));

        const FloorPlanRendererState &state = cubit.state();
        timer.restart();
        // rotate() and scale() add to the present transform, so it is reset first; otherwise the
        // zoom would multiply from frame to frame. The state's rotation counts quarter turns: 1
        // gives 90 degrees. Setting the transform is timed, as the step is for the view.
        peer.resetTransform();
        peer.rotate(90.0 * state.rotation);
        peer.scale(state.scale, state.scale);
        // Centres the peer on the plan point that the view has at the middle of its area, so both
        // show the same part.
        peer.centerOn(state.areaToPlan(QPointF(kArea.width() / 2.0, kArea.height() / 2.0)));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // Source and target have the same size, so the picture is drawn without further
            // scaling.
            peer.render(&painter, QRectF(QPointF(0, 0), QSizeF(kArea)), peer.viewport()->rect());
        }
        theirs.push_back(millisecondsSince(timer));
    }
    // The path sends moves without a release; this one follows them before the plan is centred for
    // the next pass.
    cubit.onPointerUp({QPointF(640, 450), {}, Qt::NoButton, false});

    // The same path drawn exactly at every frame, as pictures of the view
    // are: what a zoom step would cost without drawing the plan in bands.
    cubit.center();
    QCoreApplication::sendPostedEvents();
    std::vector<double> exact;
    for (const Step &step : path(frames)) {
        QElapsedTimer timer;
        timer.start();
        // The step and the clearing are timed as in the first pass, so the two frame times differ
        // by the way of drawing.
        take(step);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            view->render(painter, QSizeF(kArea));
        }
        exact.push_back(millisecondsSince(timer));
    }
    cubit.onPointerUp({QPointF(640, 450), {}, Qt::NoButton, false});

    const Figures frame = figuresOf(ours);
    // Works on the unsorted list; the first of equally slow frames wins. There is at least one
    // frame, so the list is not empty. The output counts from 1, hence the + 1 below.
    const auto worstFrame = std::max_element(ours.begin(), ours.end()) - ours.begin();
    const Figures peerFrame = figuresOf(theirs);
    std::printf("frame of the view:        median %6.2f ms, worst %6.2f ms   (goal: median < 4 ms, "
                "none over 16.7 ms; the worst is frame %lld)\n",
                frame.median, frame.worst, qlonglong(worstFrame + 1));
    std::printf("  of which painting:      median %6.2f ms, worst %6.2f ms\n",
                figuresOf(painting).median, figuresOf(painting).worst);
    std::printf("frame drawn exactly:      median %6.2f ms, worst %6.2f ms   (every zoom step "
                "redrawn at once)\n",
                figuresOf(exact).median, figuresOf(exact).worst);
    std::printf("frame of a QGraphicsView: median %6.2f ms, worst %6.2f ms\n", peerFrame.median,
                peerFrame.worst);
    // Below 1 the view is the faster one: 2 ms against 8 ms prints 0.25. A peer median of 0 prints
    // 0.00 instead of dividing by it.
    std::printf("ratio view / QGraphicsView (medians): %.2f   (goal: at most 1.0)\n",
                peerFrame.median > 0 ? frame.median / peerFrame.median : 0.0);

    // Hit tests at the fitted view.
    cubit.center();
    // A copy, not a reference: it is still needed after the view and its state holder are gone.
    const FloorPlanRendererState fitted = cubit.state();
    const Figures taps = tapFigures(fitted);
    // Sets up the selection directly, without pointer events, on a copy, so `fitted` stays as it
    // is for the measurements below.
    FloorPlanRendererState selecting = fitted;
    selecting.mode = FloorPlanGestureMode::selecting;
    selecting.initialFocalPoint = QPointF(200, 150);
    selecting.selectionOffset = QPointF(700, 500);
    std::vector<double> rectangles;
    qsizetype selected = 0;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Every pass has the same input, so the count of the last one stands for all.
        selected = selecting.findSelectedDevicePositions().size();
        rectangles.push_back(millisecondsSince(timer));
    }
    std::printf("hit test of a tap:        median %6.3f ms, worst %6.3f ms   (goal: < 0.2 ms)\n",
                taps.median, taps.worst);
    std::printf("rectangle selection:      median %6.3f ms, worst %6.3f ms   (goal: < 0.2 ms; "
                "%lld positions inside)\n",
                figuresOf(rectangles).median, figuresOf(rectangles).worst, qlonglong(selected));

    const Figures takeOver = takeOverFigures(fitted, floor, structure->state());
    // The view closes its state holder on the event loop.
    view.reset();
    QCoreApplication::processEvents();
    std::printf("taking over the floor:    median %6.3f ms, worst %6.3f ms   (goal: < 5 ms)\n",
                takeOver.median, takeOver.worst);

    // The same on a floor four times as large: how both grow with the site.
    const FloorPlanRooms larger = test::generatedFloor(
        {.rooms = rooms * kGrowth, .positions = positions * kGrowth, .groupsPerLight = 4});
    // Centred again after the take-over, so that the taps spread over the larger plan in the same
    // pixel area.
    const FloorPlanRendererState largerState =
        fitted.updateRooms(larger, structure->state()).center();
    const Figures largerTakeOver = takeOverFigures(fitted, larger, structure->state());
    const Figures largerTaps = tapFigures(largerState);
    std::printf("at %d times the floor (%lld device positions):\n", kGrowth,
                qlonglong(larger.devicePositions().size()));
    // The sizes are given as 1 and 4, since only their ratio matters. A median four times as long
    // gives log 4 / log 4 = 1, linear growth; sixteen times gives 2, and an unchanged one 0.
    // Medians are used because a single slow sample would distort the worst values.
    std::printf("  taking over the floor:  median %6.3f ms, worst %6.3f ms   (growth exponent "
                "%.2f)\n",
                largerTakeOver.median, largerTakeOver.worst,
                bench::growthExponent(1, takeOver.median, kGrowth, largerTakeOver.median));
    std::printf("  hit test of a tap:      median %6.3f ms, worst %6.3f ms   (goal: < 0.2 ms; "
                "growth exponent %.2f)\n",
                largerTaps.median, largerTaps.worst,
                bench::growthExponent(1, taps.median, kGrowth, largerTaps.median));
    return 0;
}
