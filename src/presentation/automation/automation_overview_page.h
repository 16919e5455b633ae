#pragma once

#include "schedule_overview_tab.h"
#include "threshold_switch_overview_tab.h"

#include "core/subscription.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"

#include <QWidget>

#include <memory>

class QStackedWidget;

namespace orbilume::presentation {

class PageContainerSources;
class QvAppBarTitle;
class QvConnectionErrorDialogs;
class QvTabBar;

/// What the automation page reads and drives.
struct AutomationPageSources
{
    ScheduleTabSources schedules;
    ThresholdSwitchTabSources thresholdSwitches;
    StructureFilterSources filter;
    std::shared_ptr<PageContainerSources> page;
    QvConnectionErrorDialogs *errorDialogs = nullptr;
};

/// The automation page of the menu bar (container "AutomationOverviewContainer",
/// app bar "AutomationOverviewAppBar"): "Automation" over the name of the
/// filtered structure, the filter button, and the tabs "ScheduleTab" and
/// "ThresholdTab". Only a tap switches the tabs; switching ends the other
/// tab's selection. Each tab has its own create button.
class AutomationOverviewPage : public QWidget
{
    Q_OBJECT

public:
    AutomationOverviewPage(AutomationPageSources sources, const l10n::AppLocalizations &texts,
                           QWidget *parent = nullptr);

    void showTab(int index);

private:
    void renderSubtitle();
    void renderCreateButton();

    AutomationPageSources m_sources;
    const l10n::AppLocalizations &m_texts;
    QvAppBarTitle *m_title;
    QvTabBar *m_tabs;
    QStackedWidget *m_contents;
    QStackedWidget *m_createButtons;
    ThresholdSwitchOverviewTab *m_thresholdTab;
    core::Subscription m_filterStates;
};

} // namespace orbilume::presentation
