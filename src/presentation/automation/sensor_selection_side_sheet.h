#pragma once

#include "sensor_selection_sources.h"

#include "application/structure_filter/structure_filter_state.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class SensorTileList;

/// The list form of the light-sensor selection ("SensorSelectionSideSheet"):
/// the offered sensor devices as tiles, or the no-sensors tile. Every new
/// choice goes to the details page's holder, so clearing the choice here
/// removes the sensor from the twilight switch. As soon as the structure
/// filter can draw a floor plan the sheet closes.
class SensorSelectionSideSheet : public QWidget
{
    Q_OBJECT

public:
    SensorSelectionSideSheet(SensorSelectionSources sources, const l10n::AppLocalizations &texts,
                             QWidget *parent = nullptr);
    ~SensorSelectionSideSheet() override;

private:
    void followFilter(const application::StructureFilterState &state);
    void refreshList();
    void handOver();

    SensorSelectionSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SensorSelectionSheetCubit> m_sheet;
    QWidget *m_content;
    QPointer<SensorTileList> m_list;
    core::Subscription m_sheetStates;
    core::Subscription m_deviceStates;
    core::Subscription m_filterStates;
};

/// The header of the side sheet: "Sensor selection", a close button and the
/// structure filter, which the filter button ("SensorSelectionFilterToggle")
/// opens and closes in place (with the list/floor-plan toggle).
class SensorSelectionHeader : public QWidget
{
    Q_OBJECT

public:
    SensorSelectionHeader(StructureFilterSources filter, const l10n::AppLocalizations &texts,
                          QWidget *parent = nullptr);

private:
    StructureFilterSources m_filter;
    QWidget *m_filterSlot;
};

/// Opens the side sheet on the right of `context`'s window; completes when it closes.
QCoro::Task<> showSensorSelectionSideSheet(QPointer<QWidget> context,
                                           SensorSelectionSources sources,
                                           const l10n::AppLocalizations &texts);

} // namespace orbilume::presentation
