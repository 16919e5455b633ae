#pragma once

#include "presentation/kit/qv_segmented_button.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The switch between the floor plan ("Map", true) and the logical list
/// ("Logical", false), starting from the structure filter's floor-plan flag.
/// A change is reported to `onChanged` and then sent up the widget tree as a
/// `StructureFilterNotification`.
class FloorPlanToggleButton : public QvSegmentedButton<bool>
{
public:
    FloorPlanToggleButton(const l10n::AppLocalizations &texts, bool isFloorPlanVisible,
                          std::function<void(bool)> onChanged, QWidget *parent = nullptr);
};

} // namespace orbilume::presentation
