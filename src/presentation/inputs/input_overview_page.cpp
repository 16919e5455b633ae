/*
 * Lays out a tab bar, a thin line and a stack of pages, with a floating button on top of the page
 * container. A tab and its page are linked only by having the same index. Each tab change goes
 * through showTab, which brings the stack and the button's visibility in line with the tab bar.
 */
#include "input_overview_page.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/page/qv_page_container.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_floating_action_button.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/theme_manager.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

// Makes a page holding a single info tile, with key as its object name. The widget has no parent
// yet, so the caller must put it into a container that takes ownership; the stretch keeps the tile
// at the top.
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

InputOverviewPage::InputOverviewPage(GroupsTabSources groups,
                                     std::shared_ptr<PageContainerSources> page,
                                     QvConnectionErrorDialogs &errorDialogs,
                                     const l10n::AppLocalizations &texts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InputOverviewRoutePage"));
    auto *appBar = new QvAppBar(QvAppBarOptions{.title = texts.simple_text_constant_groups(2)});
    appBar->setObjectName(QStringLiteral("InputOverviewAppBar"));

    // The order here must match the order in which pages are added to the stack below: 0 groups, 1
    // sensors, 2 switches. Moving one without the other would show the wrong page under a tab.
    std::vector<QvTab *> tabs{
        new QvTab(std::nullopt, texts.simple_text_constant_lightgroups_plural(2)),
        new QvTab(std::nullopt, texts.simple_text_constant_sensors_plural(2)),
        new QvTab(std::nullopt, texts.simple_text_constant_switches(2)),
    };
    tabs.at(0)->setObjectName(QStringLiteral("InputOverviewPageLightGroupsTab"));
    tabs.at(1)->setObjectName(QStringLiteral("InputOverviewPageSensorsTab"));
    tabs.at(2)->setObjectName(QStringLiteral("InputOverviewPageSwitchesTab"));
    m_tabs = new QvTabBar(tabs);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    // Without this the child widget would not paint its palette's window colour, and the line
    // would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, qvTheme().colors.tileBorder);
    line->setPalette(palette);

    auto *contents = new QStackedWidget;
    // Copied before groups is moved into the tab in the next statement; reading it afterwards
    // would use a moved-from object. The button's handler further down needs it.
    const auto createGroup = groups.createGroup;
    contents->addWidget(new OverviewGroupsTab(std::move(groups), texts));
    contents->addWidget(emptyNotice(QStringLiteral("InputOverviewPageSensorSection"),
                                    texts.input_overview_page_no_sensors_title(),
                                    texts.input_overview_page_no_sensors_text()));
    contents->addWidget(emptyNotice(QStringLiteral("InputOverviewPageSwitchesSection"),
                                    texts.input_overview_page_no_switches_title(),
                                    texts.input_overview_page_no_switches_text()));
    m_contents = contents;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabs);
    column->addWidget(line);
    // The stretch factor gives the stack the height left over by the tab bar and the line.
    column->addWidget(contents, 1);

    auto *create = new QvFloatingActionButton([createGroup] {
        if (createGroup) {
            createGroup();
        }
    });
    create->setObjectName(QStringLiteral("FloatingActionButton"));
    m_createButton = create;

    auto *container = new QvPageContainer(
        QvPageContainerOptions{.appBar = appBar, .body = body, .floatingActionButton = create},
        std::move(page), errorDialogs, texts);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container);
    connect(m_tabs, &QvTabBar::currentChanged, this, &InputOverviewPage::showTab);
    // Sets the starting state by hand, since the button's visibility is decided only in showTab.
    showTab(0);
}

void InputOverviewPage::showTab(int index)
{
    // Called both by the tab bar's signal and directly; the check skips setting an index that the
    // bar already has.
    if (m_tabs->currentIndex() != index) {
        m_tabs->setCurrentIndex(index);
    }
    // The cast holds because the constructor stores nothing but its QStackedWidget in m_contents.
    static_cast<QStackedWidget *>(m_contents)->setCurrentIndex(index);
    m_createButton->setVisible(index == 0);
}

} // namespace orbilume::presentation
