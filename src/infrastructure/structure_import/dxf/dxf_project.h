#pragma once

#include "dxf_header.h"

#include "domain/building_structure/point.h"
#include "domain/devices/device_enums.h"
#include "domain/structure_import/left_out_room.h"

#include <QString>

#include <string_view>
#include <vector>

namespace orbilume::infrastructure {

/// A luminaire or sensor placed in the drawing, in drawing units.
struct DxfDevice
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    domain::DeviceType type = domain::DeviceType::light;

    domain::Point pos() const { return {x, y}; }
};

/// A room outline: an LWPOLYLINE, or the lines of the block an INSERT
/// places, with the block INSERT's own "Label" and "ROOMHEIGHT". `index` is
/// the element's position in the file; `layer` and `handle` view the
/// element's texts.
struct DxfRoomShape
{
    size_t index = 0;
    std::vector<domain::Point> corners;
    QString label;
    double height = 0.0;
    std::string_view layer;
    std::string_view handle;
};

/// A room label: an INSERT with a "ROOMNAME" attribute, at its point.
struct DxfRoomMetadata
{
    size_t index = 0;
    QString roomName;
    double roomHeight = 0.0;
    domain::Point position;
    std::string_view layer;
    std::string_view handle;

    domain::Point pos() const { return position; }
};

/// A room found in the drawing: its outline, the name and height of its
/// label, and the devices inside it.
struct DxfRoom
{
    QString name;
    double height = 0.0;
    std::vector<domain::Point> corners;
    std::vector<DxfDevice> devices;
};

/// Everything the structure import takes from one drawing: besides the
/// rooms, the rooms it holds that give none (in file order, positions in
/// drawing units) and how many elements lie on its room layers.
struct DxfProject
{
    DxfHeader header;
    std::vector<DxfRoom> rooms;
    std::vector<domain::LeftOutRoom> leftOutRooms;
    size_t roomLayerElements = 0;
};

} // namespace orbilume::infrastructure
