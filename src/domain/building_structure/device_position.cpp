/*
 * Implements a position as a value whose edits answer changed copies. They all go through
 * copyWith, which has no parameter for point or height, so a placed position stays placed and a
 * virtual one stays virtual.
 */
#include "device_position.h"

#include <tuple>

namespace orbilume::domain {

DevicePosition::DevicePosition(QString id, Point pos, core::OrderedSet<QString> deviceIds,
                               double height, DeviceTypeInfo info)
    : m_id(std::move(id))
    , m_pos(pos)
    , m_deviceIds(std::move(deviceIds))
    , m_height(height)
    , m_info(std::move(info))
{}

DevicePosition DevicePosition::defaultVirtual()
{
    return DevicePosition(QString(), kVirtualPoint, {}, 0.0,
                          DeviceTypeInfo::generic(DeviceType::light));
}

// With {a} stored and {b} given, a virtual position ends with {a, b}, a placed one with {b}.
// Giving a placed position an empty set therefore clears it.
DevicePosition DevicePosition::addDeviceIds(const core::OrderedSet<QString> &ids) const
{
    if (!isVirtual()) {
        return copyWith(m_id, ids, m_info);
    }
    core::OrderedSet<QString> united = m_deviceIds;
    united.insertAll(ids);
    return copyWith(m_id, std::move(united), m_info);
}

// Ids that this position doesn't hold are ignored, so Room::removeDevices can pass the same set to
// each position.
DevicePosition DevicePosition::removeDeviceIds(const core::OrderedSet<QString> &ids) const
{
    core::OrderedSet<QString> kept;
    for (const QString &id : m_deviceIds) {
        if (!ids.contains(id)) {
            kept.insert(id);
        }
    }
    return copyWith(m_id, std::move(kept), m_info);
}

DevicePosition DevicePosition::clone() const
{
    return copyWith(QString(), {}, m_info);
}

DevicePosition DevicePosition::copyWith(QString id, core::OrderedSet<QString> deviceIds,
                                        DeviceTypeInfo info) const
{
    return DevicePosition(std::move(id), m_pos, std::move(deviceIds), m_height, std::move(info));
}

bool DevicePosition::operator==(const DevicePosition &other) const
{
    return std::tie(m_id, m_pos, m_deviceIds, m_height, m_info)
           == std::tie(other.m_id, other.m_pos, other.m_deviceIds, other.m_height, other.m_info);
}

// Leaves out devices and info. Equal positions still hash alike; those differing only there share
// a hash and are told apart by operator==.
size_t qHash(const DevicePosition &position, size_t seed)
{
    return qHashMulti(seed, position.id(), position.pos(), position.height());
}

} // namespace orbilume::domain
