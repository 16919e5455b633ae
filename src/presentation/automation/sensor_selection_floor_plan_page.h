#pragma once

#include "sensor_selection_sources.h"

#include "application/structure_filter/structure_filter_state.h"
#include "core/subscription.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QVariantAnimation;

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
class SensorSelectionDetailsSheet;

/// The floor-plan form of the light-sensor selection: the floor of the
/// structure filter ("floorPlanRenderer"), where a tap on a sensor position
/// toggles its device's light sensor, under a sheet of the same tiles.
/// A choice goes to the details page's holder; clearing it here keeps the
/// twilight switch's sensor. The page leaves as soon as the filter can no
/// longer draw a floor plan.
class SensorSelectionFloorPlanPage : public QWidget
{
    Q_OBJECT

public:
    SensorSelectionFloorPlanPage(SensorSelectionSources sources,
                                 std::shared_ptr<PageContainerSources> page,
                                 QvConnectionErrorDialogs &errorDialogs,
                                 const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~SensorSelectionFloorPlanPage() override;

    application::SensorSelectionSheetCubit &sheet() const { return *m_sheet; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void followSheet();
    /// A floor that can no longer be drawn ends the page.
    void followFilter(const application::StructureFilterState &state);
    void refreshList();
    void handOver();
    QCoro::Task<> handOverSensor(domain::LightSensor sensor);
    void onSensorTap(const QString &logicalDeviceId);
    QCoro::Task<> toggleSensor(QString logicalDeviceId);
    std::optional<core::OrderedSet<QString>>
    handleFloorPlanEvent(const application::FloorPlanRenderEvent &event);
    void leave();
    void placeSheet();

    SensorSelectionSources m_sources;
    const l10n::AppLocalizations &m_texts;
    std::shared_ptr<application::SensorSelectionSheetCubit> m_sheet;
    QvAppBarTitle *m_title;
    QWidget *m_body = nullptr;
    QWidget *m_plan = nullptr;
    SensorSelectionDetailsSheet *m_detailsSheet = nullptr;
    core::Subscription m_sheetStates;
    core::Subscription m_deviceStates;
    core::Subscription m_filterStates;
};

/// The sheet over the floor plan: collapsed it shows "Sensor selection" and
/// the number of chosen sensors, expanded the sensor tiles. A tap on its
/// handle ("SensorSelectionSheetHandle") expands or shrinks it over a second
/// ("SensorSelectionSheetResize") and then reports the new form; dragging
/// the handle moves its top edge, and on release it counts as expanded
/// above half the height.
class SensorSelectionDetailsSheet : public QWidget
{
    Q_OBJECT

public:
    SensorSelectionDetailsSheet(SensorSelectionSources sources,
                                std::shared_ptr<application::SensorSelectionSheetCubit> sheet,
                                const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

    /// The collapsed sheet's share of the window's height: 190 / height.
    static qreal getResponsiveRatio(QSize window);
    /// The sheet's width: the window's on phones, else a third of it in
    /// landscape and a half in portrait.
    static int responsiveWidth(QSize window);

    /// The height the sheet takes within `area` now.
    int extentIn(int areaHeight) const;
    void setDragExtent(std::optional<int> extent);
    /// Asks the page to place the sheet again (after a drag).
    void setRelayout(std::function<void()> relayout);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void animateTo(bool expanded);
    void relayout();

    SensorSelectionSources m_sources;
    std::shared_ptr<application::SensorSelectionSheetCubit> m_sheet;
    const l10n::AppLocalizations &m_texts;
    std::optional<bool> m_shownExpanded;
    std::optional<int> m_dragExtent;
    std::function<void()> m_relayout;
    QVariantAnimation *m_resize;
    bool m_resizeTarget = false;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
