#pragma once

#include "presentation/groups/overview_groups_tab.h"

#include <QWidget>

#include <memory>

namespace orbilume::presentation {

class PageContainerSources;
class QvConnectionErrorDialogs;
class QvTabBar;

/// The inputs page in its logical view: the groups, sensors and pushbuttons
/// tabs ("InputOverviewPageLightGroupsTab", "InputOverviewPageSensorsTab",
/// "InputOverviewPageSwitchesTab") and, on the groups tab only, the create
/// button ("FloatingActionButton"). The sensors and pushbuttons tabs show
/// their empty notices until their lists are built.
class InputOverviewPage : public QWidget
{
    Q_OBJECT

public:
    InputOverviewPage(GroupsTabSources groups, std::shared_ptr<PageContainerSources> page,
                      QvConnectionErrorDialogs &errorDialogs, const l10n::AppLocalizations &texts,
                      QWidget *parent = nullptr);

private:
    void showTab(int index);

    QvTabBar *m_tabs;
    QWidget *m_createButton;
    QWidget *m_contents;
};

} // namespace orbilume::presentation
