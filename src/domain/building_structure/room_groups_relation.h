#pragma once

#include "core/ordered_set.h"

#include <QHashFunctions>
#include <QString>

namespace orbilume::domain {

/// The light groups acting in one room; the empty id collects the groups
/// without any device in a room.
class RoomGroupsRelation
{
public:
    RoomGroupsRelation(QString id, core::OrderedSet<QString> groupIds)
        : m_id(std::move(id))
        , m_groupIds(std::move(groupIds))
    {}

    QString id() const { return m_id; }
    const core::OrderedSet<QString> &groupIds() const { return m_groupIds; }

    bool operator==(const RoomGroupsRelation &) const = default;

private:
    QString m_id;
    core::OrderedSet<QString> m_groupIds;
};

inline size_t qHash(const RoomGroupsRelation &relation, size_t seed = 0)
{
    return qHash(relation.id(), seed);
}

} // namespace orbilume::domain
