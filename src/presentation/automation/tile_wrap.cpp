/*
 * Arranges equally wide child widgets in wrapping rows, with one routine for both measuring and
 * placing. heightForWidth and sizeHint run layoutTiles without moving anything, and resizeEvent
 * runs it again to set the geometry, so the height promised for a width matches the rows placed at
 * that width. The tile width is computed from the page window's size and then limited to the
 * wrap's own width.
 */
#include "tile_wrap.h"

#include "page_window.h"

#include "presentation/kit/qv_responsive.h"

#include <QResizeEvent>

#include <algorithm>

namespace orbilume::presentation {

TileWrap::TileWrap(std::vector<QWidget *> tiles, TileWrapOptions options, QWidget *parent)
    : QWidget(parent)
    , m_tiles(std::move(tiles))
    , m_options(std::move(options))
{
    for (QWidget *tile : m_tiles) {
        tile->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TileWrap::overviewTileWidth(QSize window)
{
    if (QvResponsive::isPhone(window)) {
        return window.width();
    }
    // With 680 free a third is 226, below 230, so the tiles become 340 wide; from 690 on a third
    // is at least 230 and is kept.
    const int free = window.width() - Sizes::wrapPadding();
    const int third = free / 3;
    return third < 230 ? free / 2 : third;
}

int TileWrap::sceneChoiceTileWidth(QSize window)
{
    const int free = window.width() - Sizes::wrapPadding();
    return QvResponsive::isPhone(window) ? free / 2 : free / 3;
}

int TileWrap::layoutTiles(int width, bool place) const
{
    const int spacing = m_options.spacing;
    const int tile = std::max(1, std::min(m_options.tileWidth(pageWindowSize(this)), width));
    // The tiles of each row first, then their places.
    std::vector<std::vector<QWidget *>> rows(1);
    int x = 0;
    for (QWidget *child : m_tiles) {
        // A row takes its first tile without a check. With width 400, tile 120 and spacing 10 the
        // tiles start at 0, 130 and 260; a fourth would end at 510 and opens a new row.
        if (!rows.back().empty() && x + tile > width) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(child);
        x += tile + spacing;
    }
    int y = 0;
    for (const auto &row : rows) {
        if (row.empty()) {
            continue;
        }
        const int rowWidth = int(row.size()) * (tile + spacing) - spacing;
        int left = m_options.centred ? std::max(0, (width - rowWidth) / 2) : 0;
        int rowHeight = 0;
        for (QWidget *child : row) {
            const int height = m_options.tileHeight         ? *m_options.tileHeight
                               : child->hasHeightForWidth() ? child->heightForWidth(tile)
                                                            : child->sizeHint().height();
            if (place) {
                child->setGeometry(left, y, tile, height);
            }
            rowHeight = std::max(rowHeight, height);
            left += tile + spacing;
        }
        y += rowHeight + spacing;
    }
    // After the last row y holds one spacing too many. Without tiles y is 0, and the max keeps the
    // result from going negative.
    return std::max(0, y - spacing) + m_options.bottomSpace;
}

int TileWrap::heightForWidth(int width) const
{
    return layoutTiles(width, false);
}

QSize TileWrap::sizeHint() const
{
    const int width = std::max(this->width(), 1);
    return {width, heightForWidth(width)};
}

void TileWrap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles(event->size().width(), true);
}

TileWrap *overviewTiles(std::vector<QWidget *> tiles, bool isSelectionActive,
                        const QWidget *inWindow)
{
    const int spacing = qRound(12 * Insets::scale());
    // This space is fixed when the wrap is built, so entering or leaving selection needs a new
    // wrap.
    const int below =
        isSelectionActive
            ? QvResponsive::bottomSheetHeightForMenue(QvResponsive::windowSize(inWindow))
            : spacing;
    return new TileWrap(std::move(tiles), TileWrapOptions{.tileWidth = &TileWrap::overviewTileWidth,
                                                          .spacing = spacing,
                                                          .bottomSpace = below});
}

} // namespace orbilume::presentation
