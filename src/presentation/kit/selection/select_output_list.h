#pragma once

#include "presentation/kit/qv_scroll_area.h"

#include <functional>

namespace orbilume::presentation {

class QvGridView;
class QvSelectOutputTile;

/// The list of a picker side sheet: one select-output tile a row
/// ("SelectedOutputTile_<i>"), each built once it comes into view, with room
/// below the last.
class SelectOutputList : public QvScrollArea
{
    Q_OBJECT

public:
    using TileBuilder = std::function<QvSelectOutputTile *(int index)>;

    /// `gridName` names the list of tiles inside the scroll area.
    SelectOutputList(int count, TileBuilder tile, const QString &gridName,
                     QWidget *parent = nullptr);

    /// Marks the tiles built so far, row i as `isSelected(i)` says, without
    /// building any anew.
    void markSelected(const std::function<bool(int index)> &isSelected);

private:
    SelectOutputList(QvGridView *grid, QWidget *parent);

    QvGridView *m_grid;
};

} // namespace orbilume::presentation
