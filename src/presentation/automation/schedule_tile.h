#pragma once

#include "automation_tile.h"

#include "core/ordered_set.h"
#include "domain/schedules/schedule.h"

namespace orbilume::presentation {

/// A schedule on the schedules tab: its name, the names of the scenes its
/// events recall (joined with ", ") and its switch.
class ScheduleTile : public AutomationTile
{
    Q_OBJECT

public:
    /// `onToggle` gets the switch's new value.
    ScheduleTile(const domain::Schedule &schedule, const core::OrderedSet<QString> &sceneNames,
                 bool isSelected, std::function<void()> onTap, std::function<void()> onLongPress,
                 std::function<void(bool)> onToggle, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
