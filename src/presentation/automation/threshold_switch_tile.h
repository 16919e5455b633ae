#pragma once

#include "automation_tile.h"

#include "domain/threshold_switches/threshold_switch.h"

namespace orbilume::presentation {

/// A twilight switch on the twilight-switch tab: the "threshold" icon, the
/// name in at most two lines, and its switch.
class ThresholdSwitchTile : public AutomationTile
{
    Q_OBJECT

public:
    /// `onToggle` gets the switch's new value.
    ThresholdSwitchTile(const domain::ThresholdSwitch &thresholdSwitch, bool isSelected,
                        std::function<void()> onTap, std::function<void()> onLongPress,
                        std::function<void(bool)> onToggle, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
