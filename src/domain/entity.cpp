/*
 * Orders entities by name with the id as tie-breaker, and reduces the id comparison to exactly -1,
 * 0 or 1.
 */
#include "entity.h"

namespace orbilume::domain {

int Entity::compareTo(const Entity &other) const
{
    if (m_name == other.m_name) {
        return compareIdTo(other);
    }
    return m_name.compareTo(other.m_name);
}

int Entity::compareIdTo(const Entity &other) const
{
    const int result = QString::compare(m_id, other.m_id, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace orbilume::domain
