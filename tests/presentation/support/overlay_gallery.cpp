/*
 * Builds a static page of sample content: an app bar and a tab bar on top, then a scroll area with
 * an empty-list tile and a grid of group tiles. The constructor assembles everything once. The
 * grid gets a callback that turns a row of the constant sample table into a tile by its index, so
 * the same index always gives the same look. Apart from the empty-list tile, which takes the
 * localized texts, the strings are fixed English, and the app bar callbacks do nothing. The page
 * paints its own background from the current theme.
 */
#include "presentation/support/overlay_gallery.h"

#include "l10n/app_localizations.h"
#include "presentation/kit/qv_app_bar.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_label.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_tab.h"
#include "presentation/kit/qv_tile.h"
#include "presentation/kit/space.h"
#include "presentation/kit/theme_manager.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace orbilume::presentation::test {

namespace {

struct GroupSample
{
    const char *name;
    const char *detail;
    int lights;
    bool failing;
};

// Order matters: the tile builders choose icons and flags by position, so inserting or moving a
// row changes the look of the rows after it.
constexpr std::array<GroupSample, 10> kGroups = {{
    {"Office", "1st floor", 12, false},
    {"Emergency", "Stairs", 4, true},
    {"Meeting room", "1st floor", 8, false},
    {"Hallway", "Ground floor", 6, false},
    {"Reception", "Ground floor", 5, false},
    {"Kitchen", "2nd floor", 3, false},
    {"Lab", "Basement", 9, true},
    {"Storage", "Basement", 2, false},
    {"Lobby", "Ground floor", 7, false},
    {"Archive", "2nd floor", 4, false},
}};

/// The body of a sample group tile: icon and bubble above, name and detail below.
QWidget *groupTile(const GroupSample &group, int index)
{
    const auto &texts = qvTheme().texts;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, Insets::px(Insets::xs()), 0, Insets::px(Insets::xs()));
    column->setSpacing(Insets::px(Insets::sm()));
    auto *top = new QHBoxLayout;
    // Indexes 0, 3, 6 and 9 get the light icon; the others pass no icon, only the group name.
    // Index 2 alone passes true as the last argument.
    top->addWidget(
        new QvTileIcon(index % 3 == 0 ? std::optional(AppIcons::lightIcon) : std::nullopt,
                       QString::fromUtf8(group.name), index == 2));
    top->addStretch();
    // A failing group shows "Error" in place of its light count: Office shows 12, while Emergency
    // shows "Error" and its 4 never appears.
    top->addWidget(
        new QvInfoBubble(group.failing ? QStringLiteral("Error") : QString::number(group.lights),
                         group.failing),
        0, Qt::AlignTop);
    column->addLayout(top);
    // Takes up the spare height, which keeps the icon row at the top and the two texts at the
    // bottom.
    column->addStretch();
    auto *name = new QvLabel(QString::fromUtf8(group.name), texts.tileTitle);
    name->setMaxLines(1);
    column->addWidget(name);
    column->addWidget(new QvFreeText(QString::fromUtf8(group.detail), texts.tileDetailSecondary));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return body;
}

} // namespace

OverlayGalleryPage::OverlayGalleryPage(const l10n::AppLocalizations &texts, QSize window,
                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OverlayGalleryPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    page->addWidget(new QvAppBar(
        {.showBackButton = true,
         .onBack = [] {},
         .title = QStringLiteral("Groups"),
         .subtitle = QStringLiteral("Office building, 1st floor"),
         .infoText = QStringLiteral("orbilume-4F2A"),
         .actions = {
             new QvAppBarActionButton(QStringLiteral("Add group"), AppIcons::addGroup, [] {}),
             new QvAppBarActionButton(QStringLiteral("Filter"), AppIcons::filter, [] {})}}));
    page->addWidget(
        new QvTabBar({new QvTab(AppIcons::groups, QStringLiteral("Groups"), true),
                      new QvTab(AppIcons::sceneDefault, QStringLiteral("Scenes"), true),
                      new QvTab(AppIcons::button, QStringLiteral("Inputs"), true, true)}));

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    const QMargins padding = QvResponsive::pageContainerPadding(window);
    // The extra margin goes to the top edge only; the other three keep the responsive padding for
    // the given window size.
    column->setContentsMargins(padding + QMargins(0, Insets::px(Insets::xl()), 0, 0));
    column->setSpacing(Insets::px(Insets::xl()));
    column->addWidget(QvEmptyListTiles::noFilteredScenes(texts));
    // The count is the table size, so indexes 0 to 9 each have a row to read. Only index 0 passes
    // true to its tile.
    column->addWidget(new QvGridView(
        [](int index) {
            const auto &group = kGroups[static_cast<std::size_t>(index)];
            return new QvTile(groupTile(group, index), index == 0);
        },
        static_cast<int>(kGroups.size()), QvResponsive::groupTileHeight() * 0.55));
    column->addStretch();
    // QScrollArea needs the body's layout to be set before it takes the widget, so this comes
    // after the column is filled.
    scroll->setWidget(body);
    page->addWidget(scroll, 1);
    // The background colour is read while painting, so a theme change needs a repaint to show. The
    // overload is picked because QWidget::update has several.
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            qOverload<>(&QWidget::update));
}

void OverlayGalleryPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), qvTheme().scaffoldBackgroundColor);
}

} // namespace orbilume::presentation::test
