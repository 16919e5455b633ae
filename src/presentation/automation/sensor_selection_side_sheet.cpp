/*
 * Shows the offered light sensors in a scrolling body under a header with a fold-out structure
 * filter, and passes each new choice on to the details holder. The body makes its own selection
 * holder, which offerSensors fills from the device and filter states and which the tile list draws
 * and changes. Changes of that holder run handOver; changes of devices or filter run refreshList.
 * The next refresh reads the handed-over choice back from the details, so the selection travels in
 * a loop through both holders.
 */
#include "sensor_selection_side_sheet.h"

#include "sensor_tile_list.h"

#include "application/device_management/get_physical_devices_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "core/detach.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/overlays/qv_side_sheet.h"
#include "presentation/kit/qv_headers.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"
#include "presentation/kit/qv_text_icon_button.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbilume::presentation {

// Members are initialised in their declared order, which matters here: makeSheet is called on
// m_sources, so m_sources has to be declared before m_sheet.
SensorSelectionSideSheet::SensorSelectionSideSheet(SensorSelectionSources sources,
                                                   const l10n::AppLocalizations &texts,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
    , m_sheet(m_sources.makeSheet())
    , m_content(makeSlot())
{
    setObjectName(QStringLiteral("SensorSelectionSideSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QvScrollArea(m_content), 1);
    m_sheetStates = follow(this, m_sheet->stream(), &SensorSelectionSideSheet::handOver);
    m_deviceStates =
        follow(this, m_sources.physicalDevices->stream(), &SensorSelectionSideSheet::refreshList);
    m_filterStates =
        follow(this, m_sources.filter->stream(), &SensorSelectionSideSheet::followFilter);
    // Fills the slot at once instead of waiting for a first change of devices or filter. This call
    // does not look at canDrawFloorPlan; only followFilter does.
    refreshList();
}

void SensorSelectionSideSheet::followFilter(const application::StructureFilterState &state)
{
    // A floor that can be drawn chooses its sensor on the plan instead.
    if (state.canDrawFloorPlan()) {
        QvSideSheet::close(this);
        return;
    }
    refreshList();
}

SensorSelectionSideSheet::~SensorSelectionSideSheet()
{
    // Cancelled before the holder is closed, so that nothing it emits while closing runs handOver
    // and overwrites the details' choice from a widget being destroyed.
    m_sheetStates.cancel();
    // A destructor cannot co_await, so the closing is handed off together with a shared pointer to
    // the holder.
    core::detachClose(m_sheet, QStringLiteral("close the sensor selection"));
}

void SensorSelectionSideSheet::refreshList()
{
    if (!offerSensors(m_sources, *m_sheet)) {
        // Reset by hand so that the next refresh with sensors builds a new list, whenever setSlot
        // disposes of the old one.
        m_list = nullptr;
        setSlot(m_content, QvEmptyListTiles::noFilteredSensors(m_texts));
        return;
    }
    // An existing list is left in place: it follows the same m_sheet that offerSensors has just
    // filled, and redraws itself from there.
    if (!m_list) {
        auto *list = new SensorTileList(m_sources, m_sheet, m_texts, {.above = 0, .below = 12});
        m_list = list;
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(list);
        // Takes up the free height below, so a short list stays at the top.
        column->addStretch();
        setSlot(m_content, box);
    }
}

void SensorSelectionSideSheet::handOver()
{
    // With no sensor selected the type falls back to normal. Both values are what offerSensors
    // reads back on the next refresh, so they have to be written together.
    const application::SensorSelectionSheetState &state = m_sheet->state();
    m_sources.details->updateAssignedSensor(state.selectedPhysicalSensor(),
                                            state.selectedSensor
                                                ? state.selectedSensor->lightSensorType()
                                                : domain::LightSensorType::normal);
}

SensorSelectionHeader::SensorSelectionHeader(StructureFilterSources filter,
                                             const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_filter(std::move(filter))
    , m_filterSlot(makeSlot())
{
    setObjectName(QStringLiteral("SensorSelectionHeader"));
    // The sheet right-aligns its header; this one spans the sheet's width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(new QvSideSheetHeader(texts.simple_text_constant_select_sensors()), 1,
                        Qt::AlignLeft | Qt::AlignTop);
    QPointer<SensorSelectionHeader> self(this);
    auto *toggle =
        new QvTextIconButton(texts.simple_text_constant_filter(), AppIcons::filter, [self] {
            if (!self) {
                return;
            }
            // The slot's content is the only record of whether the filter is open: an empty layout
            // means closed, so there is no flag to keep in step. Each opening builds a new filter
            // widget from m_filter.
            QLayout *slot = self->m_filterSlot->layout();
            if (slot->count() > 0) {
                setSlot(self->m_filterSlot, nullptr);
            } else {
                setSlot(self->m_filterSlot,
                        new QvStructureFilterSideSheet(self->m_filter, {.showViewToggle = true}));
            }
        });
    toggle->setObjectName(QStringLiteral("SensorSelectionFilterToggle"));
    // Centred on the title's line, clear of the sheet's close control.
    auto *buttons = new QHBoxLayout;
    // The top margin puts the button's middle on the heading's line: with a centre at 30 and a
    // button 40 high it is 30 - 20 = 10.
    buttons->setContentsMargins(0,
                                QvSideSheet::headingLineCentre() - toggle->sizeHint().height() / 2,
                                QvSideSheet::closeControlReach(), 0);
    buttons->addWidget(toggle, 0, Qt::AlignTop);
    titleRow->addLayout(buttons);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(titleRow);
    column->addWidget(m_filterSlot);
}

QCoro::Task<> showSensorSelectionSideSheet(QPointer<QWidget> context,
                                           SensorSelectionSources sources,
                                           const l10n::AppLocalizations &texts)
{
    // The header has to be made first, as it copies filterSources out of the sources that the next
    // line moves away. The content keeps a reference to the texts, which therefore have to outlive
    // the sheet.
    auto *header = new SensorSelectionHeader(sources.filterSources, texts);
    auto *content = new SensorSelectionSideSheet(std::move(sources), texts);
    auto showing = QvSideSheet::right<bool>(context, content, header);
    co_await showing;
}

} // namespace orbilume::presentation
