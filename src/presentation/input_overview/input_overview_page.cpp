/*
 * Assembles the inputs page from a tab bar and a stack of three contents that share one index.
 * Every tab change goes through showTab, which keeps the bar, the stack and the create button in
 * step. The structure filter's stream feeds the subtitle of the title, and a focus detector calls
 * focusGained, which goes back to the first tab when the shared variables ask for it.
 */
#include "input_overview_page.h"

#include "application/input_management/input_overview_variables.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/focus_detector.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_page_padding.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/utils/follow.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// The key becomes the object name of the box. The trailing stretch takes the spare height, so the
// tile stays at the top of the tab.
QWidget *emptyNotice(const QString &key, const QString &title, const QString &text)
{
    auto *box = new QWidget;
    box->setObjectName(key);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, int(12 * Insets::scale()), 0, 0);
    layout->addWidget(new QvInfoTile(QvInfoTileOptions{.title = title, .text = text}));
    layout->addStretch();
    return box;
}

} // namespace

InputOverviewPage::InputOverviewPage(GroupsTabSources groups, SwitchesTabSources switches,
                                     InputLogicalSources sources,
                                     std::shared_ptr<PageContainerSources> page,
                                     QvConnectionErrorDialogs &errorDialogs,
                                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_title(new QvAppBarTitle(texts.simple_text_constant_groups(2)))
{
    setObjectName(QStringLiteral("InputOverviewLogical"));
    auto *filter = new QvFilterButton(m_sources.structureFilter, true, false, false);
    auto *appBar = new QvAppBar(QvAppBarOptions{.titleWidget = m_title, .actions = {filter}});
    appBar->setObjectName(QStringLiteral("InputOverviewAppBar"));

    // The order must match the order in which the contents are added to the stack below, since
    // showTab uses one index for both: 0 groups, 1 sensors, 2 switches. The create button also
    // relies on the groups being at 0.
    std::vector<QvTab *> tabs{
        new QvTab(std::nullopt, texts.simple_text_constant_lightgroups_plural(2)),
        new QvTab(std::nullopt, texts.simple_text_constant_sensors_plural(2)),
        new QvTab(std::nullopt, texts.simple_text_constant_switches(2)),
    };
    tabs.at(0)->setObjectName(QStringLiteral("InputOverviewPageLightGroupsTab"));
    tabs.at(1)->setObjectName(QStringLiteral("InputOverviewPageSensorsTab"));
    tabs.at(2)->setObjectName(QStringLiteral("InputOverviewPageSwitchesTab"));
    m_tabs = new QvTabBar(tabs);
    auto *contents = new QStackedWidget;
    // Copied before groups is moved into its tab on the next line; the create button needs the
    // function too and could not rely on the moved-from struct.
    const auto createGroup = groups.createGroup;
    contents->addWidget(new OverviewGroupsTab(std::move(groups), texts));
    contents->addWidget(emptyNotice(QStringLiteral("InputOverviewPageSensorSection"),
                                    texts.input_overview_page_no_sensors_title(),
                                    texts.input_overview_page_no_sensors_text()));
    contents->addWidget(new OverviewSwitchesTab(std::move(switches), texts));
    m_contents = contents;

    // The tab bar spans the page; the tabs' contents keep the page padding.
    auto *padded = new QWidget;
    auto *paddedColumn = new QVBoxLayout(padded);
    paddedColumn->addWidget(contents);
    keepPagePadding(padded);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabs);
    column->addWidget(padded, 1);

    auto *create = new QvFloatingActionButton([createGroup] {
        // Calling an empty std::function throws, so without a function the button does nothing.
        if (createGroup) {
            createGroup();
        }
    });
    create->setObjectName(QStringLiteral("FloatingActionButton"));
    m_createButton = create;

    auto *container = new QvPageContainer(
        QvPageContainerOptions{
            .appBar = appBar, .body = body, .floatingActionButton = create, .padding = QMargins()},
        std::move(page), errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    connect(m_tabs, &QvTabBar::currentChanged, this, &InputOverviewPage::showTab);
    // Puts the stack and the create button in line with the first tab from the start, whether or
    // not the bar has signalled a change.
    showTab(0);

    QPointer<InputOverviewPage> self(this);
    // The stream reports later filter changes; the direct call after it shows a structure that was
    // already selected when the page was built.
    m_filterStates = follow(this, m_sources.structureFilter.filter->stream(),
                            &InputOverviewPage::renderSubtitle);
    renderSubtitle();
    // The callback goes through a QPointer, so a call that comes after the page is gone has no
    // effect.
    new FocusDetector(m_contents, [self] {
        if (self) {
            self->focusGained();
        }
    });
}

void InputOverviewPage::renderSubtitle()
{
    m_title->setSubtitle(m_sources.structureFilter.filter->selectedStructureName());
}

void InputOverviewPage::focusGained()
{
    // The request works once: the flag is cleared before switching, so the next gain of focus
    // keeps whichever tab is open. The variables are shared, so their other holders see it cleared
    // as well. Without variables the tab stays as it is.
    if (m_sources.variables && m_sources.variables->resetToFirstTab) {
        m_sources.variables->resetToFirstTab = false;
        showTab(0);
    }
    // Read from the bar after the possible switch, so the button fits the tab that is now open.
    m_createButton->setVisible(m_tabs->currentIndex() == 0);
}

void InputOverviewPage::showTab(int index)
{
    // This runs both for the bar's own signal and for calls from code. Going from tab 2 to 0 by
    // code moves the bar, whose signal can lead back here with 0; the indices are then equal and
    // the bar is not set again.
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);
    }
    // The member is declared as a plain QWidget, so this cast holds only as long as the
    // constructor stores a QStackedWidget in it.
    static_cast<QStackedWidget *>(m_contents)->setCurrentIndex(index);
    m_createButton->setVisible(index == 0);
}

} // namespace orbilume::presentation
