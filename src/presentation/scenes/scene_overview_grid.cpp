/*
 * Provides the scrolling frame and the tile grid for overview tabs. The frame goes in once, and
 * the caller then swaps what its slot shows.
 */
#include "scene_overview_grid.h"

#include "presentation/kit/qv_page_padding.h"
#include "presentation/kit/qv_responsive.h"
#include "presentation/kit/qv_scroll_area.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

QvScrollArea *fillOverviewTab(QWidget *tab, QWidget *slot)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    keepPagePadding(content, QMargins(0, Insets::px(Insets::xxl()), 0, 0));
    column->addWidget(slot);
    // Takes up spare height, so short content stays at the top.
    column->addStretch();
    auto *scroll = new QvScrollArea(content);
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    return scroll;
}

QvGridView *sceneTileGrid(QvGridView::ItemBuilder tile, int count)
{
    // With `lazy` the builder runs after this call returns, so it must own what it uses.
    return new QvGridView(
        std::move(tile), count, QvResponsive::sceneTileHeight(),
        QvGridViewOptions{.tileWidth = QvGridViewTileWidth::triple, .lazy = true});
}

} // namespace orbilume::presentation
