/*
 * Builds a twilight switch's tile in its constructor alone: icon, name and active value go to the
 * automation tile base along with the three callbacks.
 */
#include "threshold_switch_tile.h"

namespace orbilume::presentation {

namespace {

/// The tile's content: the icon and the name, cut to two lines.
class ThresholdSwitchInfo : public AutomationTileInfo
{
public:
    explicit ThresholdSwitchInfo(const domain::ThresholdSwitch &thresholdSwitch)
        : AutomationTileInfo(AppIcons::threshold, thresholdSwitch.name().text(), 2)
    {}
};

} // namespace

// The name and the active value are read from the switch once, during construction; nothing here
// follows later changes to it.
ThresholdSwitchTile::ThresholdSwitchTile(const domain::ThresholdSwitch &thresholdSwitch,
                                         bool isSelected, std::function<void()> onTap,
                                         std::function<void()> onLongPress,
                                         std::function<void(bool)> onToggle, QWidget *parent)
    : AutomationTile(new ThresholdSwitchInfo(thresholdSwitch), thresholdSwitch.active(), isSelected,
                     std::move(onTap), std::move(onLongPress), std::move(onToggle), parent)
{}

} // namespace orbilume::presentation
