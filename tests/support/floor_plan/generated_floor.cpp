/*
 * Lays out rooms row by row in a grid and fills each with an even grid of device positions, most
 * of them with a device. Groups are created first without members; devices then name their groups,
 * and a last pass enters the devices into those groups. The variety comes from index arithmetic
 * and a generator with a fixed seed, so the same size gives the same floor each time.
 */
#include "support/floor_plan/generated_floor.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace orbilume::test {

using namespace application;

namespace {

const char *const kRoomNames[] = {"Office",  "Meeting", "Corridor",  "Kitchen",
                                  "Storage", "Lab",     "Reception", "Archive"};

} // namespace

FloorPlanRooms generatedFloor(GeneratedFloorSize size)
{
    // The order of the draws matters: an added or removed draw changes the sizes and memberships
    // that follow it.
    QRandomGenerator random(20261218);
    // Gives more columns than rows: 40 rooms make ceil(sqrt(64)) = 8 columns and 5 rows.
    const int columns = std::max(1, int(std::ceil(std::sqrt(size.rooms * 1.6))));
    const int groupCount = std::max(4, size.rooms / 4);
    FloorPlanGroupMap groups;
    for (int g = 0; g < groupCount; ++g) {
        // The number is hexadecimal, so group 10 is "group-a". The ids built for devices below
        // must use the same format to be found.
        const QString id = QStringLiteral("group-%1").arg(g, 0, 16);
        static const quint32 palette[] = {0xFFFD3B31, 0xFFFF9501, 0xFFFFCC01, 0xFF19C758,
                                          0xFF52AAF2, 0xFF007AFF, 0xFF5855D6, 0xFFEB4297,
                                          0xFFBF77DA, 0xFF9D8563, 0xFF333333, 0xFFD8A69F};
        groups.set(id, FloorPlanGroup{id, g % 3 != 2, palette[g % 12], {}});
    }

    // Column widths and row heights vary so that rooms differ in size.
    std::vector<double> widths(static_cast<size_t>(columns));
    // One width of 4 to 8 per column, shared by all rows, so that rooms line up without gaps.
    for (double &width : widths) {
        width = 4.0 + random.bounded(5);
    }
    FloorPlanRoomMap rooms;
    FloorPlanPositionMap positions;
    FloorPlanDeviceMap devices;
    // Rounded down, but at least one per room; with fewer positions than rooms the floor gets more
    // positions than asked for.
    const int perRoom = std::max(1, size.positions / std::max(1, size.rooms));
    int placed = 0;
    double top = 0.0;
    double rowHeight = 0.0;
    double left = 0.0;
    for (int r = 0; r < size.rooms; ++r) {
        const int column = r % columns;
        // A new row starts below the previous one; `rowHeight` is still 0 for the first, which
        // keeps `top` at 0.
        if (column == 0) {
            top += rowHeight;
            left = 0.0;
            rowHeight = 4.0 + random.bounded(4);
        }
        const double width = widths[size_t(column)];
        const QString roomId = QStringLiteral("room-%1").arg(r);
        FloorPlanRoom room;
        room.id = roomId;
        // Room 9 in 8 columns becomes "Meeting 2.02": row and column count from 1.
        room.name = QStringLiteral("%1 %2.%3")
                        .arg(QLatin1String(kRoomNames[r % 8]))
                        .arg(1 + r / columns)
                        .arg(column + 1, 2, 10, QLatin1Char('0'));
        room.offset = {left, top};
        if (r % 7 == 3) {
            // An L-shaped room.
            room.corners = {{0, 0},
                            {width, 0},
                            {width, rowHeight},
                            {width / 2, rowHeight},
                            {width / 2, rowHeight / 2},
                            {0, rowHeight / 2}};
        } else {
            room.corners = {{0, 0}, {width, 0}, {width, rowHeight}, {0, rowHeight}};
        }
        // The last room takes what the division left over: 10 positions in 4 rooms give 2, 2, 2
        // and 4.
        const int count =
            r == size.rooms - 1 ? std::max(perRoom, size.positions - placed) : perRoom;
        // Fits the grid to the room's proportions: 6 positions in an 8 by 4 room give 4 across and
        // 2 down, and position 5 lands at (3, 3).
        const int across = std::max(1, int(std::ceil(std::sqrt(count * width / rowHeight))));
        const int down = std::max(1, (count + across - 1) / across);
        // An L-shaped room lacks a quarter where y exceeds half the height, so its positions stay
        // in the full-width half.
        const double usableHeight = r % 7 == 3 ? rowHeight / 2 : rowHeight;
        for (int p = 0; p < count; ++p) {
            const QString positionId = QStringLiteral("%1/pos-%2").arg(roomId).arg(p);
            FloorPlanDevicePosition position;
            position.id = positionId;
            position.offset = room.offset;
            position.position = {width * (0.5 + p % across) / across,
                                 usableHeight * (0.5 + (p / across) % down) / down};
            // Counts across the whole floor, so the pattern of 16 runs on from room to room.
            const int kind = (placed + p) % 16;
            if (kind == 15) {
                position.plannedType = domain::DeviceType::basicSwitch;
            } else if (kind == 7) {
                position.plannedType = domain::DeviceType::basicSensor;
            }
            if (kind != 11) { // every 16th position waits for its device
                const QString deviceId = QStringLiteral("%1/dev").arg(positionId);
                FloorPlanDevice device{deviceId, {}, std::nullopt, (placed + p) % 97 == 5};
                if (position.plannedType == domain::DeviceType::light) {
                    device.lightType = domain::LightType::dimmableLight;
                }
                const int memberships =
                    kind == 3 ? 0 : 1 + int(random.bounded(std::max(1, size.groupsPerLight)));
                for (int m = 0; m < memberships; ++m) {
                    // The first group depends only on the room, so rooms 4 and 5 share it; further
                    // ones also vary with the position. In room 5, position 4, with 10 groups,
                    // these are 2, then 9.
                    const int g = (r / 2 + m * 3 + (m > 0 ? p : 0)) % groupCount;
                    device.groups.insert(QStringLiteral("group-%1").arg(g, 0, 16));
                }
                position.devices.insert(deviceId);
                devices.set(deviceId, std::move(device));
            }
            room.devicePositions.insert(positionId);
            positions.set(positionId, std::move(position));
        }
        placed += count;
        rooms.set(roomId, std::move(room));
        left += width;
    }
    // Mirrors `device.groups` into the groups, so both directions agree.
    for (const auto &[deviceId, device] : devices) {
        for (const QString &groupId : device.groups) {
            if (FloorPlanGroup *group = groups.find(groupId)) {
                group->deviceIds.insert(deviceId);
            }
        }
    }
    return FloorPlanRooms(std::move(rooms), std::move(positions), std::move(devices),
                          std::move(groups));
}

} // namespace orbilume::test
