#pragma once

#include "group.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace orbilume::domain {

/// Live sensor values of groups, read from the gateway.
class GroupAdapter
{
public:
    virtual ~GroupAdapter() = default;

    /// The measured value and the currently calculated target of the group's
    /// daylight regulation; (0, 0) when the group has none.
    virtual QCoro::Task<std::pair<int, int>> getCurrentSensorValueForGroup(Group group) = 0;
    /// The current value of the group's light-sensor group, read fresh from
    /// the gateway; nothing when the group has no light-sensor group.
    virtual QCoro::Task<std::optional<int>> lightSensorGroupValueForGroup(Group group) = 0;
};

} // namespace orbilume::domain
