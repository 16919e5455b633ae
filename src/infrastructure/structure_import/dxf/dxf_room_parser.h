#pragma once

#include "dxf_block.h"
#include "dxf_entity.h"
#include "dxf_project.h"

#include <QHash>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace orbilume::infrastructure {

/// Turns drawing elements, handed over one by one in file order, into rooms:
/// finds the outlines, the labels that name them and the devices, and pairs
/// labels and devices with the outlines that contain them. Keeps only what
/// the rooms need, so the elements need not all be held at once.
class DxfRoomParser
{
public:
    /// An INSERT's outline is the block listed for its handle, else the
    /// block its name places.
    explicit DxfRoomParser(const QHash<QString, DxfBlock> &blocks,
                           QHash<QString, DxfBlock> blocksByName = {});
    ~DxfRoomParser();
    DxfRoomParser(const DxfRoomParser &) = delete;
    DxfRoomParser &operator=(const DxfRoomParser &) = delete;

    /// The texts of the element must stay valid until `finish`.
    void add(const DxfEntity &entity);
    /// Outlines are handled polylines first, then block rooms, each in file
    /// order; each takes the last free label inside it and every free device
    /// inside it (last first; the devices listed luminaires, then sensors).
    /// An outline without a name gives no room, and the devices it took are
    /// dropped with it.
    std::vector<DxfRoom> finish();
    /// After `finish`: the outlines and labels that gave no room, each with
    /// its reason, in file order.
    const std::vector<domain::LeftOutRoom> &leftOutRooms() const { return m_leftOut; }
    /// How many elements, of any kind, lie on the room layers.
    size_t roomLayerElements() const { return m_roomLayerElements; }

private:
    struct OpenInsert;
    struct OpenGroup;
    void close(const OpenGroup &group);
    void leaveOut(size_t index, domain::LeftOutRoom room);

    const QHash<QString, DxfBlock> &m_blocks;
    QHash<QString, DxfBlock> m_blocksByName;
    size_t m_count = 0;
    /// The INSERTs still collecting attributes, grouped by their handle:
    /// all but the newest share the owner of the last element, so there are
    /// never more than two groups.
    std::vector<OpenGroup> m_open;
    /// The handle of the room INSERT whose ATTRIBs are being read, up to its
    /// SEQEND.
    std::optional<std::string_view> m_sequenceOf;
    std::vector<DxfRoomShape> m_polylineShapes;
    std::vector<DxfRoomShape> m_blockShapes;
    std::vector<DxfRoomMetadata> m_labels;
    std::vector<DxfDevice> m_luminaires;
    std::vector<DxfDevice> m_sensors;
    /// With the file position each was found at, until `finish` sorts them.
    std::vector<std::pair<size_t, domain::LeftOutRoom>> m_found;
    std::vector<domain::LeftOutRoom> m_leftOut;
    size_t m_roomLayerElements = 0;
};

} // namespace orbilume::infrastructure
