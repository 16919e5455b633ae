#pragma once

#include "sensor_selection_sources.h"

#include "core/subscription.h"

#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

/// The sensor tiles of the selection ("SensorSelectionTile_<i>"), one per
/// offered device, each `spacing` (scaled) above and below: a tap toggles the
/// device's light sensor, a radio button picks its optics.
class SensorTileList : public QWidget
{
    Q_OBJECT

public:
    struct Spacing
    {
        int above = 0;
        int below = 0;
    };

    SensorTileList(SensorSelectionSources sources,
                   std::shared_ptr<application::SensorSelectionSheetCubit> sheet,
                   const l10n::AppLocalizations &texts, Spacing spacing, QWidget *parent = nullptr);

    int count() const;

private:
    void render();

    SensorSelectionSources m_sources;
    std::shared_ptr<application::SensorSelectionSheetCubit> m_sheet;
    const l10n::AppLocalizations &m_texts;
    Spacing m_spacing;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
