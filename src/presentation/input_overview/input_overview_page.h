#pragma once

#include "core/subscription.h"
#include "presentation/groups/overview_groups_tab.h"
#include "presentation/inputs/overview_switches_tab.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QWidget>

#include <memory>

namespace orbilume::application {
struct InputOverviewVariables;
}

namespace orbilume::presentation {

class FocusDetector;
class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
class QvTabBar;

/// What the logical view needs beside its tabs.
struct InputLogicalSources
{
    StructureFilterSources structureFilter;
    std::shared_ptr<application::InputOverviewVariables> variables;
};

/// The inputs page in its logical view ("InputOverviewLogical"): the groups,
/// sensors and pushbuttons tabs ("InputOverviewPageLightGroupsTab",
/// "InputOverviewPageSensorsTab", "InputOverviewPageSwitchesTab") and, on
/// the groups tab only, the create button ("FloatingActionButton"). The
/// sensors tab shows its empty notice until its list is built. Each time
/// it gains focus after a picker asked for it, it returns to the groups tab.
class InputOverviewPage : public QWidget
{
    Q_OBJECT

public:
    InputOverviewPage(GroupsTabSources groups, SwitchesTabSources switches,
                      InputLogicalSources sources, std::shared_ptr<PageContainerSources> page,
                      QvConnectionErrorDialogs &errorDialogs, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);

private:
    void showTab(int index);
    void renderSubtitle();
    void focusGained();

    InputLogicalSources m_sources;
    QvTabBar *m_tabs;
    QWidget *m_createButton;
    QWidget *m_contents;
    QvAppBarTitle *m_title;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
