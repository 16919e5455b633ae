/*
 * Builds the automation page and keeps its tab bar, tab contents and create buttons in step. These
 * three share one index, 0 for schedules and 1 for threshold switches, and showTab is the place
 * that moves them together, whether called directly or through the tab bar's signal. The subtitle
 * runs separately: each event of the filter stream makes the page read the selected structure's
 * name again.
 */
#include "automation_overview_page.h"

#include "application/schedules/schedule_overview_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/threshold_switches/threshold_switch_overview_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/theme_manager.h"
#include "presentation/utils/follow.h"

#include <QApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

// Sources are read through m_sources throughout the body, because the parameter has already been
// moved from. The filter and errorDialogs must be set, as both are dereferenced here; errorDialogs
// is null by default.
AutomationOverviewPage::AutomationOverviewPage(AutomationPageSources sources,
                                               const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("AutomationOverviewRoutePage"));
    m_title = new QvAppBarTitle(texts.simple_text_constant_automation());
    auto *filterButton = new QvFilterButton(m_sources.filter, false, false, false);
    filterButton->setObjectName(QStringLiteral("AutomationFilterButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{.titleWidget = m_title, .actions = {filterButton}});
    appBar->setObjectName(QStringLiteral("AutomationOverviewAppBar"));

    auto *scheduleTab = new QvTab(std::nullopt, texts.simple_text_constant_schedule());
    scheduleTab->setObjectName(QStringLiteral("ScheduleTab"));
    auto *thresholdTab = new QvTab(std::nullopt, texts.simple_text_constant_threshold(2));
    thresholdTab->setObjectName(QStringLiteral("ThresholdTab"));
    // The order here sets the index of each tab. The two stacks below must be filled in the same
    // order, or a tab would show the other one's content or create button.
    m_tabs = new QvTabBar({scheduleTab, thresholdTab});

    auto *schedules = new ScheduleOverviewTab(m_sources.schedules, texts);
    m_thresholdTab = new ThresholdSwitchOverviewTab(m_sources.thresholdSwitches, texts);
    m_contents = new QStackedWidget;
    m_contents->addWidget(schedules);
    m_contents->addWidget(m_thresholdTab);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabs);
    column->addWidget(m_contents, 1);

    // The button's callback holds a QPointer, which turns null when the tab is destroyed, so a
    // late press does nothing instead of reaching a deleted widget.
    QPointer<ScheduleOverviewTab> scheduleContent(schedules);
    auto *createSchedule = new QvFloatingActionButton([scheduleContent] {
        if (scheduleContent) {
            scheduleContent->createSchedule();
        }
    });
    createSchedule->setObjectName(QStringLiteral("FloatingActionButton"));
    QPointer<ThresholdSwitchOverviewTab> thresholdContent(m_thresholdTab);
    auto *createThreshold = new QvFloatingActionButton([thresholdContent] {
        if (thresholdContent) {
            thresholdContent->createThresholdSwitch();
        }
    });
    createThreshold->setObjectName(QStringLiteral("CreateThresholdSwitchFloatingButton"));
    // A stack of its own lets the page container hold one floating widget while the button inside
    // changes with the tab.
    m_createButtons = new QStackedWidget;
    m_createButtons->addWidget(createSchedule);
    m_createButtons->addWidget(createThreshold);

    auto *container =
        new QvPageContainer(QvPageContainerOptions{.appBar = appBar,
                                                   .body = body,
                                                   .floatingActionButton = m_createButtons,
                                                   .ignoreCommunicationError = false,
                                                   .padding = QMargins()},
                            m_sources.page, *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("AutomationOverviewContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);

    connect(m_tabs, &QvTabBar::currentChanged, this, &AutomationOverviewPage::showTab);
    // Kept as a member so that the subscription belongs to the page. It is declared last in the
    // class and is therefore destroyed before the other members.
    m_filterStates =
        follow(this, m_sources.filter.filter->stream(), &AutomationOverviewPage::renderSubtitle);
    // Sets the first subtitle and tab directly, without relying on the stream or the tab bar to
    // report their starting values.
    renderSubtitle();
    showTab(0);
}

// Focus is cleared first, and only if it lies inside this page, since focusWidget covers the whole
// application.
void AutomationOverviewPage::showTab(int index)
{
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    // The comparison keeps the signal from looping. If showTab(1) moves the bar from 0 to 1 and
    // the bar reports it, the nested call finds 1 already set and does not set it again.
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);
    }
    // Hiding the other tab ends its selection.
    m_contents->setCurrentIndex(index);
    m_createButtons->setCurrentIndex(index);
    // Must come after the contents have switched, because it reads their current index.
    renderCreateButton();
}

void AutomationOverviewPage::renderSubtitle()
{
    m_title->setSubtitle(m_sources.filter.filter->selectedStructureName());
}

// Shows or hides the whole button stack, not a single button. Index 0 is always visible; index 1
// depends on isAvailable, so going back to schedules brings the stack back.
void AutomationOverviewPage::renderCreateButton()
{
    // The twilight-switch tab offers creation only where the firmware has it.
    m_createButtons->setVisible(m_contents->currentIndex() == 0 || m_thresholdTab->isAvailable());
}

} // namespace orbilume::presentation
