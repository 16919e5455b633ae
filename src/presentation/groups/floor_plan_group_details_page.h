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
class GetGroupsCubit;
class GroupLightsManagementCubit;
class GroupManagementCubit;
class IdentifyDevicesCubit;
class StructureFilterCubit;
} // namespace orbilume::application

namespace orbilume::presentation {

class DraggableDetailsSheet;
class FocusDetector;
class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
struct FloorPlanRendererSources;

/// What the floor-plan group details page reads and drives.
struct FloorPlanGroupDetailsSources
{
    std::shared_ptr<application::FloorPlanDetailsSheetCubit> sheet;
    std::shared_ptr<application::GroupManagementCubit> management;
    std::shared_ptr<application::GroupLightsManagementCubit> moving;
    /// The title follows the group's name there.
    std::shared_ptr<application::GetGroupsCubit> groups = {};
    /// The subtitle is its floor's name.
    std::shared_ptr<application::StructureFilterCubit> structureFilter = {};
    std::shared_ptr<application::IdentifyDevicesCubit> identify = {};
    std::function<FloorPlanRendererSources()> floorPlan;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// One group on the floor plan: the plan in multi-selection, and the
/// draggable sheet at the bottom right with the group's counts and pending
/// changes, its colour, rename and delete, and the device selection with
/// Cancel and Apply. A failed Apply is shown in the sheet and keeps the
/// pending changes. Leaving the page, or its losing focus, stops every
/// identification.
class FloorPlanGroupDetailsPage : public QWidget
{
    Q_OBJECT

public:
    FloorPlanGroupDetailsPage(FloorPlanGroupDetailsSources sources,
                              const l10n::AppLocalizations &texts, QWidget *parent = nullptr);
    ~FloorPlanGroupDetailsPage() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void renderTitle();
    void apply();
    void rename();
    void chooseColor();
    void remove();
    void stopIdentification();
    void leave();
    void placeSheet();

    FloorPlanGroupDetailsSources m_sources;
    const l10n::AppLocalizations &m_texts;
    domain::Group m_routeGroup;
    QvAppBarTitle *m_title;
    QWidget *m_plan;
    DraggableDetailsSheet *m_sheet;
    FocusDetector *m_focus;
    core::Subscription m_groupStates;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
