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
