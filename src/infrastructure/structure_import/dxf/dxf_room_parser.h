#pragma once

#include "dxf_block.h"
#include "dxf_entity.h"
#include "dxf_project.h"

#include <QHash>

#include <vector>

namespace orbilume::infrastructure {

/// Turns drawing elements into rooms: finds the outlines, the labels that
/// name them and the devices, and pairs labels and devices with the outlines
/// that contain them.
class DxfRoomParser
{
public:
    /// Luminaire INSERTs in file order, then sensor INSERTs in file order.
    static std::vector<DxfDevice> parseDevices(const std::vector<DxfEntity> &entities);
    /// Outlines are handled polylines first, then block rooms, each in file
    /// order; each takes the last free label inside it and every free device
    /// inside it (last in file first). An outline without a name gives no
    /// room, and the devices it took are dropped with it.
    static std::vector<DxfRoom> parse(const QHash<QString, DxfBlock> &blocks,
                                      const std::vector<DxfEntity> &entities,
                                      std::vector<DxfDevice> devices);
};

} // namespace orbilume::infrastructure
