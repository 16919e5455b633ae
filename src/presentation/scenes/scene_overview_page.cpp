/*
 * Puts the scenes tab and the scene groups tab under one app bar, with a tab bar and one add
 * button shared by both. The tab index ties the parts together: showTab uses it to switch the
 * stack and name the button, and the button uses it to choose what to create. The tabs report the
 * start and end of a selection through a common callback, which hides or shows the button. Filter
 * changes reach the page only through its title.
 */
#include "scene_overview_page.h"

#include "scene_groups_overview_tab.h"
#include "scenes_overview_tab.h"

#include "application/structure_filter/structure_filter_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/utils/follow.h"

#include <QApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

SceneOverviewPage::SceneOverviewPage(SceneScreenSources sources,
                                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
    , m_sources(std::move(sources))
    , m_texts(texts)
{
    setObjectName(QStringLiteral("SceneOverviewRoutePage"));
    m_title = new QvAppBarTitle(texts.scene_overview_page_title(),
                                m_sources.filter.filter->selectedStructureName());
    auto *filterButton = new QvFilterButton(m_sources.filter, false, false, false);
    filterButton->setObjectName(QStringLiteral("SceneOverviewFilterButton"));
    auto *appBar = new QvAppBar(QvAppBarOptions{.titleWidget = m_title, .actions = {filterButton}});
    appBar->setObjectName(QStringLiteral("SceneOverviewAppBar"));

    std::vector<QvTab *> tabs{
        new QvTab(std::nullopt, texts.simple_text_constant_scenes(2)),
        new QvTab(std::nullopt, texts.simple_text_constant_scene_groups(2)),
    };
    tabs.at(0)->setObjectName(QStringLiteral("ScenesTab"));
    tabs.at(1)->setObjectName(QStringLiteral("SceneGroupsTab"));
    m_tabs = new QvTabBar(tabs);

    QPointer<SceneOverviewPage> self(this);
    // Uses m_addButton, which is created further down, so a tab must not report a selection while
    // it is being constructed. The scene groups tab reports only when its sheet opens or closes.
    const auto onSelectionMode = [self](bool selecting) {
        if (self) {
            self->m_selecting = selecting;
            self->m_addButton->setVisible(!selecting);
        }
    };
    m_scenes = new ScenesOverviewTab(m_sources, texts, onSelectionMode);
    m_sceneGroups = new SceneGroupsOverviewTab(m_sources, texts, onSelectionMode);
    auto *contents = new QStackedWidget;
    // The pages go in the same order as the tabs above, since showTab uses one index for both: 0
    // for scenes, 1 for scene groups.
    contents->addWidget(m_scenes);
    contents->addWidget(m_sceneGroups);
    m_contents = contents;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabs);
    column->addWidget(contents, 1);

    m_addButton = new QvFloatingActionButton([self] {
        if (!self) {
            return;
        }
        // Read at the time of the press, so one button serves both tabs without being connected
        // anew.
        if (self->m_tabs->currentIndex() == 0) {
            self->m_scenes->createScene();
        } else {
            self->m_sceneGroups->createSceneGroup();
        }
    });
    // The container gets zero padding, so the tab bar can span the full width; fillOverviewTab
    // pads the content inside a tab.
    auto *container =
        new QvPageContainer(QvPageContainerOptions{.appBar = appBar,
                                                   .body = body,
                                                   .floatingActionButton = m_addButton,
                                                   .padding = QMargins()},
                            m_sources.page, *m_sources.errorDialogs, texts);
    container->setObjectName(QStringLiteral("SceneOverviewContainer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    connect(m_tabs, &QvTabBar::currentChanged, this, &SceneOverviewPage::showTab);
    m_filterStates =
        follow(this, m_sources.filter.filter->stream(), &SceneOverviewPage::renderTitle);
    // The stack already starts at 0, but this call also gives the add button its first object
    // name.
    showTab(0);
}

SceneOverviewPage::~SceneOverviewPage() = default;

void SceneOverviewPage::showTab(int index)
{
    // Takes the keyboard focus away from a widget that is about to be hidden. Focus outside this
    // page is left alone.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    // The index already matches when the call comes from the tab bar itself. If setting it emits
    // currentChanged, the nested call finds it equal and goes no further round.
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);
    }
    // On a visible page, switching hides the old tab. For scene groups, hideEvent then closes the
    // sheet and ends the selection, which brings the add button back.
    static_cast<QStackedWidget *>(m_contents)->setCurrentIndex(index);
    m_addButton->setObjectName(index == 0 ? QStringLiteral("FloatingActionButton")
                                          : QStringLiteral("CreateSceneGroupButton"));
}

void SceneOverviewPage::renderTitle()
{
    m_title->setTitle(m_texts.scene_overview_page_title());
    m_title->setSubtitle(m_sources.filter.filter->selectedStructureName());
}

} // namespace orbilume::presentation
