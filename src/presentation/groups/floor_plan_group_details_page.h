#pragma once

#include "core/subscription.h"
#include "domain/groups/group.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace orbilume::l10n {
class AppLocalizations;
}
namespace orbilume::application {
class FloorPlanDetailsSheetCubit;
class GroupLightsManagementCubit;
class GroupManagementCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class PageContainerSources;
class QvConnectionErrorDialogs;
class QvLabel;
class QvTonalButton;
struct FloorPlanRendererSources;

/// What the floor-plan group details page reads and drives.
struct FloorPlanGroupDetailsSources
{
    std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet;
    std::shared_ptr<application::GroupManagementCubit> management;
    std::shared_ptr<application::GroupLightsManagementCubit> moving;
    std::function<FloorPlanRendererSources()> floorPlan;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// One group on the floor plan: the plan in multi-selection, and a sheet
/// at the bottom right ("FloorPlanDetailsSheet") with the group's counts
/// and pending changes, its colour, rename and delete, and the device
/// selection with Cancel and Apply. A failed Apply is shown in the sheet
/// and keeps the pending changes.
class FloorPlanGroupDetailsPage : public QWidget
{
    Q_OBJECT

public:
    FloorPlanGroupDetailsPage(FloorPlanGroupDetailsSources sources,
                              const l10n::AppLocalizations &texts, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void apply();
    void chooseColor();
    void leave();
    void placeSheet();

    FloorPlanGroupDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QWidget *m_plan;
    QWidget *m_sheet;
    QvLabel *m_title;
    QvLabel *m_counts;
    QvLabel *m_failure;
    QWidget *m_colorDot;
    QvTonalButton *m_trigger;
    QWidget *m_selectionButtons;
    QvTonalButton *m_apply;
    int m_assignedLights = -1;
    core::Subscription m_states;
};

} // namespace orbilume::presentation
