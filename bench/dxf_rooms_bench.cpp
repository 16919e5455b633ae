// Measures how the pairing of labels and devices with room outlines grows
// with the plan: rooms all in one row (they share their band of y), with
// their devices inside or on the walls (level with the corners), and rooms
// in a square grid, each at two sizes. Only the pairing is timed, from
// elements made in memory. The ratio of the times is about 2 when the work
// grows linearly.
//
// dxf_rooms_bench [rooms]   (default 4000: plans of 4000 and 8000 rooms)

#include "infrastructure/structure_import/dxf/dxf_entity.h"
#include "infrastructure/structure_import/dxf/dxf_room_parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

namespace {

using orbilume::infrastructure::DxfEntity;
using orbilume::infrastructure::DxfEntityType;

enum class Layout
{
    row,
    rowWithDevicesOnWalls,
    grid,
};

/// The elements of `count` rooms of 5 x 4 m: an outline, a label with its
/// name, three luminaires and a sensor each. The texts live in `texts`.
std::vector<DxfEntity> planOf(int count, Layout layout, std::deque<std::string> &texts)
{
    const int columns = layout == Layout::grid ? std::max(1, int(std::sqrt(double(count)))) : count;
    const bool onWalls = layout == Layout::rowWithDevicesOnWalls;
    std::vector<DxfEntity> entities;
    int handle = 0x100;
    const auto text = [&texts](std::string value) -> std::string_view {
        return texts.emplace_back(std::move(value));
    };
    for (int index = 0; index < count; ++index) {
        const double x = (index % columns) * 5000.0;
        const double y = (index / columns) * 4000.0;
        DxfEntity outline;
        outline.type = DxfEntityType::polyline;
        outline.layer = "qv_OBP_Room";
        outline.handle = text(std::to_string(handle++));
        outline.vertices = {{x, y}, {x + 5000, y}, {x + 5000, y + 4000}, {x, y + 4000}};
        entities.push_back(outline);
        DxfEntity label;
        label.type = DxfEntityType::insert;
        label.layer = "qv_OBP_Room";
        label.handle = text(std::to_string(handle++));
        label.x = x + 500;
        label.y = y + 500;
        entities.push_back(label);
        DxfEntity name;
        name.ownerHandle = label.handle;
        name.attributeTag = "ROOMNAME";
        name.attributeText = text("Room " + std::to_string(index));
        entities.push_back(name);
        for (int device = 0; device < 4; ++device) {
            DxfEntity insert;
            insert.type = DxfEntityType::insert;
            insert.layer = device == 3 ? "qv_OBP_Sensor" : "qv_OBP_Luminaire";
            insert.handle = text(std::to_string(handle++));
            insert.x = x + 1000.0 * (device + 1);
            insert.y = onWalls ? y : y + 2000;
            insert.z = 2500;
            entities.push_back(insert);
        }
    }
    return entities;
}

/// Seconds to pair the plan's elements, best of three, and the room count.
std::pair<double, size_t> pairingSeconds(const std::vector<DxfEntity> &entities)
{
    const QHash<QString, orbilume::infrastructure::DxfBlock> blocks;
    double best = 0;
    size_t rooms = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        orbilume::infrastructure::DxfRoomParser parser(blocks);
        for (const DxfEntity &entity : entities) {
            parser.add(entity);
        }
        rooms = parser.finish().size();
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return {best, rooms};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rooms = argc > 1 ? std::max(2, QByteArray(argv[1]).toInt()) : 4000;
    int status = 0;
    const std::pair<Layout, const char *> layouts[] = {
        {Layout::row, "one row"},
        {Layout::rowWithDevicesOnWalls, "one row, devices on the walls"},
        {Layout::grid, "square grid"}};
    for (const auto &[layout, title] : layouts) {
        double previous = 0;
        for (const int count : {rooms, 2 * rooms}) {
            std::deque<std::string> texts;
            const auto [seconds, read] = pairingSeconds(planOf(count, layout, texts));
            std::printf("%s, %d rooms: %.3f s", title, count, seconds);
            if (previous > 0) {
                std::printf(" (%.2f x the half size)", seconds / previous);
            }
            std::printf("\n");
            if (read != size_t(count)) {
                std::fprintf(stderr, "paired %zu rooms of %d\n", read, count);
                status = 1;
            }
            previous = seconds;
        }
    }
    return status;
}
