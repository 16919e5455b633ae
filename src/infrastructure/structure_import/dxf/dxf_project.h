#pragma once

#include "dxf_header.h"

#include "domain/building_structure/point.h"
#include "domain/devices/device_enums.h"

#include <QString>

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
/// the element's position in the file.
struct DxfRoomShape
{
    size_t index = 0;
    std::vector<domain::Point> corners;
    QString label;
    double height = 0.0;
};

/// A room label: an INSERT with a "ROOMNAME" attribute, at its point.
struct DxfRoomMetadata
{
    size_t index = 0;
    QString roomName;
    double roomHeight = 0.0;
    domain::Point position;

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

/// Everything the structure import takes from one drawing.
struct DxfProject
{
    DxfHeader header;
    std::vector<DxfRoom> rooms;
};

} // namespace orbilume::infrastructure
