/*
 * Decides which sensors the selection offers and shows them as tiles. offerSensors writes the
 * filtered devices and the assigned sensor into the selection holder; SensorTileList follows that
 * holder and rebuilds its tiles on each new state. Taps and optics choices go back to the same
 * holder by index, so the list keeps no selection of its own.
 */
#include "sensor_tile_list.h"

#include "sensor_selection_tile.h"

#include "application/device_management/get_logical_devices_cubit.h"
#include "application/device_management/get_physical_devices_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/sensor_selection_sheet_cubit.h"
#include "application/threshold_switches/threshold_switch_details_cubit.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/utils/follow.h"
#include "presentation/utils/widget_utils.h"

#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

bool offerSensors(const SensorSelectionSources &sources,
                  application::SensorSelectionSheetCubit &sheet)
{
    const application::GetPhysicalDevicesState &state = sources.physicalDevices->state();
    core::OrderedSet<domain::AnyPhysicalDevice> sensors;
    // Until the devices are loaded the set stays empty, so an empty selection is offered just as
    // when no basic sensor exists.
    if (state.isLoaded()) {
        for (const domain::AnyPhysicalDevice &device : state.devices()) {
            if (device->type() == domain::DeviceType::basicSensor) {
                sensors.insert(device);
            }
        }
    }
    const core::OrderedSet<domain::AnyPhysicalDevice> shown =
        sources.filter->filterPhysicalDevices(sensors);
    // The sensors are set before the choice, so that the assigned sensor is selected against the
    // new offer and not the previous one.
    sheet.setSensors({shown.begin(), shown.end()});
    const application::ThresholdSwitchDetailsState &details = sources.details->state();
    if (details.assignedSensor) {
        // The first dereference opens the optional, the second the device handle in it. The optics
        // go along, so a sensor assigned as spot is not shown as normal.
        sheet.setSelectedSensor(**details.assignedSensor, details.lightSensorType);
    }
    return !sheet.state().sensors.empty();
}

SensorTileList::SensorTileList(SensorSelectionSources sources,
                               std::shared_ptr<application::SensorSelectionSheetCubit> sheet,
                               const l10n::AppLocalizations &texts, Spacing spacing,
                               QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_sheet(std::move(sheet))
    , m_texts(texts)
    , m_spacing(spacing)
{
    setObjectName(QStringLiteral("SensorTileList"));
    // Has to be installed before render runs, which clears layout() and casts it to a QVBoxLayout
    // without a check.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_states = follow(this, m_sheet->stream(), &SensorTileList::render);
    render();
}

int SensorTileList::count() const
{
    // Counted from the state and not the layout, which holds three items per sensor (space, tile,
    // space): 4 sensors make 12 items.
    return int(m_sheet->state().sensors.size());
}

void SensorTileList::render()
{
    clearLayout(layout());
    auto *column = static_cast<QVBoxLayout *>(layout());
    const qreal scale = Insets::scale();
    const auto &sensors = m_sheet->state().sensors;
    // The callbacks capture this shared pointer by value, so they keep the holder alive themselves
    // and do not need the list. Their index is a position in the current sensors, which is why a
    // new state has to rebuild the tiles.
    auto sheet = m_sheet;
    for (int index = 0; index < int(sensors.size()); ++index) {
        const domain::AnyPhysicalDevice &device = sensors.at(std::size_t(index));
        std::vector<domain::LightSensor> lightSensors;
        for (const domain::AnyLogicalDevice &logical :
             m_sources.logicalDevices->getLogicalDevicesOfPhysicalDevice(*device)) {
            // Other kinds of logical device are skipped, so the tile's count of two or more refers
            // to light sensors alone.
            if (const auto *light = logical.as<domain::LightSensor>()) {
                lightSensors.push_back(*light);
            }
        }
        // Sorted so that the radio buttons keep one order across rebuilds, whatever order the
        // devices arrive in.
        std::sort(lightSensors.begin(), lightSensors.end(), domain::EntityLess());
        // isLoading is left out and so stays false: tiles of this list always react to taps.
        auto *tile = new SensorSelectionTile(
            SensorSelectionTile::Options{
                .device = device,
                .lightSensors = std::move(lightSensors),
                .isSelected = sheet->isSelectedByIndex(index),
                .optics = sheet->lightSensorTypeOfIndex(index),
                .onTap = [sheet, index] { sheet->toggleSelectionByIndex(index); },
                .onOpticsChanged =
                    [sheet, index](domain::LightSensorType type) {
                        sheet->updateTypeOfIndex(index, type);
                    },
            },
            m_texts);
        tile->setObjectName(QStringLiteral("SensorSelectionTile_%1").arg(index));
        // The gap between two tiles is one's below plus the next one's above: with 0 and 12 at a
        // scale of 1.25 it is 0 + 15 = 15.
        column->addSpacing(qRound(m_spacing.above * scale));
        column->addWidget(tile);
        column->addSpacing(qRound(m_spacing.below * scale));
    }
}

} // namespace orbilume::presentation
