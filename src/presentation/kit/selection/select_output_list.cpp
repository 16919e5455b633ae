/*
 * Wraps a lazy one-column grid of select-output tiles in a scroll area and updates their selection
 * in place. The public constructor makes the grid and delegates to the private one, which passes
 * it to the base class and also keeps it in m_grid.
 */
#include "select_output_list.h"

#include "presentation/kit/qv_assign_tile.h"
#include "presentation/kit/qv_grid_view.h"
#include "presentation/kit/qv_responsive.h"

#include <QVBoxLayout>

namespace orbilume::presentation {

namespace {

QWidget *withRoomBelow(QWidget *list)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, Insets::px(Insets::med()));
    column->addWidget(list);
    // The stretch takes the height a short list leaves over, so its rows stay at the top.
    column->addStretch();
    return content;
}

} // namespace

SelectOutputList::SelectOutputList(int count, TileBuilder tile, const QString &gridName,
                                   QWidget *parent)
    : SelectOutputList(new QvGridView(
                           [tile = std::move(tile)](int index) -> QWidget * {
                               QvSelectOutputTile *built = tile(index);
                               // The builder's result is used at once, so it must not return null.
                               built->setObjectName(
                                   QStringLiteral("SelectedOutputTile_%1").arg(index));
                               return built;
                           },
                           count, QvResponsive::scenesOutputSelectionHeight(),
                           QvGridViewOptions{.lazy = true, .columns = 1, .fixedTileHeight = true}),
                       parent)
{
    m_grid->setObjectName(gridName);
}

SelectOutputList::SelectOutputList(QvGridView *grid, QWidget *parent)
    : QvScrollArea(withRoomBelow(grid), parent)
    , m_grid(grid)
{}

void SelectOutputList::markSelected(const std::function<bool(int index)> &isSelected)
{
    for (int i = 0; i < m_grid->itemCount(); ++i) {
        // qobject_cast gives null for a null item as well, so a row without such a tile is
        // skipped.
        if (auto *tile = qobject_cast<QvSelectOutputTile *>(m_grid->item(i))) {
            tile->setSelected(isSelected(i));
        }
    }
}

} // namespace orbilume::presentation
