/*
 * A two-segment switch that reports a change first to its callback and then, as a notification, to
 * the widgets above it.
 */
#include "presentation/kit/floor_plan_toggle_button.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/structure_filter_notification.h"

namespace orbilume::presentation {

FloorPlanToggleButton::FloorPlanToggleButton(const l10n::AppLocalizations &texts,
                                             bool isFloorPlanVisible,
                                             std::function<void(bool)> onChanged, QWidget *parent)
    : QvSegmentedButton<bool>(
        {{texts.simple_text_constant_map(), true}, {texts.simple_text_constant_logical(), false}},
        isFloorPlanVisible,
        [this, onChanged](bool visible) {
            if (onChanged) {
                onChanged(visible);
            }
            // Comes after the callback, so receivers see what that has already changed. The
            // callback must not delete this button, which is still needed here.
            StructureFilterNotification::dispatch(this, visible);
        },
        parent)
{
    setObjectName(QStringLiteral("FloorPlanToggleButton"));
}

} // namespace orbilume::presentation
