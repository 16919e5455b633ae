#pragma once

#include "presentation/kit/qv_responsive.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace orbilume::presentation {

/// How a grid lays out its tiles.
struct QvGridViewOptions
{
    /// Width / height of every cell; by default the window's width per
    /// column over the tile height.
    std::optional<qreal> aspectRatio = std::nullopt;
    QMargins padding = {};
    QvGridViewTileWidth tileWidth = QvGridViewTileWidth::single;
    /// Builds each tile only once it comes near the visible part of the
    /// grid, for lists that grow with the site.
    bool lazy = false;
    /// A fixed number of columns instead of the window's.
    std::optional<int> columns = std::nullopt;
    /// Every cell exactly the tile height, whatever its width (lists).
    bool fixedTileHeight = false;
};

/// The tile grid of the overview pages: as many columns as the window's
/// width allows for the tile width, 15 (scaled) between rows and columns,
/// every cell of the same aspect ratio. It does not scroll by itself; its
/// page does.
class QvGridView : public QWidget
{
    Q_OBJECT

public:
    using ItemBuilder = std::function<QWidget *(int index)>;

    QvGridView(ItemBuilder itemBuilder, int itemCount, qreal tileHeight,
               QvGridViewOptions options = {}, QWidget *parent = nullptr);

    /// An empty grid, filled by setItems().
    explicit QvGridView(qreal tileHeight, QvGridViewOptions options = {},
                        QWidget *parent = nullptr);

    /// Shows `itemCount` items built by `itemBuilder` from now on. A built
    /// tile at an index below both counts for which `keep` answers true
    /// stays as it is; every other tile is dropped and built again (a lazy
    /// grid builds it once it comes near the view).
    void setItems(ItemBuilder itemBuilder, int itemCount,
                  const std::function<bool(int index)> &keep);

    /// Columns for the window the grid stands in (at least one).
    int columns() const;
    qreal spacing() const;
    /// The cell geometry at `index` for the grid's current width.
    QRect cellRect(int index) const;
    int itemCount() const { return static_cast<int>(m_items.size()); }
    /// The tile at `index`, or null while a lazy grid has not built it.
    QWidget *item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF cellSize(int width) const;
    void buildItem(int index);
    /// Builds the missing tiles of a lazy grid within a screen of the visible part.
    void buildVisibleItems();

    ItemBuilder m_itemBuilder;
    std::vector<QWidget *> m_items;
    bool m_buildScheduled = false;
    qreal m_tileHeight;
    QvGridViewOptions m_options;
};

/// Releases the tiles of `items` at or past `count` and those for which
/// `keep` answers false, leaving null in their place, and resizes `items` to
/// `count`. A released tile may be the one whose tap led here: it leaves its
/// view now and is deleted once its event has ended.
void dropChangedItems(std::vector<QWidget *> &items, int count,
                      const std::function<bool(int index)> &keep);

/// A column of `top` taking f hundredths of the free height, `middle` at
/// its own height and `bottom` taking the rest; f is `flexFactor` when it
/// lies between 0 and 100, else 50.
class QvSeparatedSections : public QWidget
{
    Q_OBJECT

public:
    QvSeparatedSections(QWidget *top, QWidget *middle, QWidget *bottom, int flexFactor,
                        QWidget *parent = nullptr);

    static int effectiveFlex(int flexFactor);
};

} // namespace orbilume::presentation
