#pragma once

#include "presentation/kit/qv_grid_view.h"

namespace orbilume::presentation {

class QvScrollArea;

/// Fills `tab`, an overview tab, with one scroll area holding `slot` below
/// the tabs' top gap, within the page padding; returns the scroll area.
QvScrollArea *fillOverviewTab(QWidget *tab, QWidget *slot);

/// The grid of an overview tab: `count` tiles of scene size, three across on
/// wide windows, each built by `tile` once it comes into view.
QvGridView *sceneTileGrid(QvGridView::ItemBuilder tile, int count);

} // namespace orbilume::presentation
