/*
 * Lays tiles out in equal columns and derives its height from its width. A null slot in m_items
 * stands for a tile not built yet: an eager grid fills the slots at once, a lazy one only near the
 * visible area, on show, resize, setItems() or after a paint. The cell geometry is computed afresh
 * from the current width and column count, so built tiles and later ones follow the same rule.
 * dropChangedItems() empties the slots whose tiles must be rebuilt.
 */
#include "presentation/kit/qv_grid_view.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orbilume::presentation {

QvGridView::QvGridView(ItemBuilder itemBuilder, int itemCount, qreal tileHeight,
                       QvGridViewOptions options, QWidget *parent)
    : QWidget(parent)
    , m_itemBuilder(std::move(itemBuilder))
    , m_tileHeight(tileHeight)
    , m_options(options)
{
    setObjectName(QStringLiteral("QvGridView"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_items.assign(static_cast<std::size_t>(qMax(0, itemCount)), nullptr);
    if (!m_options.lazy) {
        for (int i = 0; i < itemCount; ++i) {
            buildItem(i);
        }
    }
}

// The null builder is harmless with a count of 0; setItems() has to supply a real one before there
// are tiles to build.
QvGridView::QvGridView(qreal tileHeight, QvGridViewOptions options, QWidget *parent)
    : QvGridView(nullptr, 0, tileHeight, options, parent)
{}

void QvGridView::setItems(ItemBuilder itemBuilder, int itemCount,
                          const std::function<bool(int index)> &keep)
{
    m_itemBuilder = std::move(itemBuilder);
    // Must come before the building below, which fills only empty slots. A kept tile needs no
    // move, as its cell depends on its index and not on the number of items.
    dropChangedItems(m_items, itemCount, keep);
    const std::size_t count = m_items.size();
    if (m_options.lazy) {
        buildVisibleItems();
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            if (m_items[i] == nullptr) {
                buildItem(static_cast<int>(i));
            }
        }
    }
    updateGeometry();
}

void QvGridView::buildItem(int index)
{
    QWidget *item = m_itemBuilder(index);
    // The grid takes ownership here, so the builder has to return a widget and not null.
    // setParent() also leaves the tile hidden, hence the show() below in a grid already on screen;
    // otherwise the tile appears together with the grid.
    item->setParent(this);
    item->setGeometry(cellRect(index));
    if (isVisible()) {
        item->show();
    }
    m_items[static_cast<std::size_t>(index)] = item;
}

void QvGridView::buildVisibleItems()
{
    if (!m_options.lazy || !isVisible()) {
        return;
    }
    const QRect visible = visibleRegion().boundingRect();
    if (visible.isEmpty()) {
        return;
    }
    // A screen's height above and below, so that scrolling finds tiles ready.
    const QRect wanted = visible.adjusted(0, -visible.height(), 0, visible.height());
    // With 600 px visible from y = 1000, cells between about 400 and 2200 are built. Tiles
    // scrolled out of that band stay built.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != nullptr) {
            continue;
        }
        const QRect cell = cellRect(static_cast<int>(i));
        if (!cell.intersects(wanted)) {
            continue;
        }
        buildItem(static_cast<int>(i));
    }
}

int QvGridView::columns() const
{
    if (m_options.columns) {
        return qMax(1, *m_options.columns);
    }
    // Below two minimum columns the count is 0; one column still shows the tiles.
    return qMax(1, QvResponsive::columnsInARowForTileWidth(QvResponsive::windowSize(this),
                                                           m_options.tileWidth));
}

qreal QvGridView::spacing() const
{
    return 15 * Insets::scale();
}

QSizeF QvGridView::cellSize(int width) const
{
    const int count = columns();
    const qreal inner = width - m_options.padding.left() - m_options.padding.right();
    // The gaps lie between columns only: 400 px without padding, in 3 columns 15 apart, leaves 370
    // / 3, about 123 px each. A grid too narrow for its gaps gets width 0, not a negative one.
    const qreal cellWidth = qMax(0.0, (inner - spacing() * (count - 1)) / count);
    if (m_options.fixedTileHeight) {
        return {cellWidth, m_tileHeight};
    }
    // Without a given ratio, a tile would have m_tileHeight if the columns shared the whole
    // window: a window of 900, 3 columns and a height of 150 give 2, so a cell 200 wide becomes
    // 100 high.
    const qreal ratio = m_options.aspectRatio.value_or(QvResponsive::windowSize(this).width()
                                                       / qreal(count) / m_tileHeight);
    return {cellWidth, ratio > 0 ? cellWidth / ratio : m_tileHeight};
}

QRect QvGridView::cellRect(int index) const
{
    const QSizeF cell = cellSize(width());
    const int count = columns();
    // Index 7 in 3 columns falls in row 2, column 1, both counted from 0.
    const int row = index / count;
    const int column = index % count;
    const QPointF origin(m_options.padding.left() + column * (cell.width() + spacing()),
                         m_options.padding.top() + row * (cell.height() + spacing()));
    // Rounded only here, from exact positions, so rounding errors do not add up along a row.
    return QRectF(origin, cell).toRect();
}

int QvGridView::heightForWidth(int width) const
{
    const int count = columns();
    // Rounds up: 7 items in 3 columns need 3 rows. No items give 0 rows, and only the padding
    // remains as height.
    const int rows = (static_cast<int>(m_items.size()) + count - 1) / count;
    const QSizeF cell = cellSize(width);
    const qreal content = rows > 0 ? rows * cell.height() + (rows - 1) * spacing() : 0;
    return qCeil(content) + m_options.padding.top() + m_options.padding.bottom();
}

QSize QvGridView::sizeHint() const
{
    const int width = QvResponsive::windowSize(this).width();
    return {width, heightForWidth(width)};
}

void QvGridView::resizeEvent(QResizeEvent *event)
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != nullptr) {
            // Tiles not built yet are skipped, as buildItem() places them by the width of that
            // time.
            m_items[i]->setGeometry(cellRect(static_cast<int>(i)));
        }
    }
    QWidget::resizeEvent(event);
    buildVisibleItems();
}

void QvGridView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Scrolling paints the part that comes into view; its tiles are built
    // after the paint, never during it.
    if (m_options.lazy && !m_buildScheduled
        && std::find(m_items.begin(), m_items.end(), nullptr) != m_items.end()) {
        // Several paints before the timer fires lead to one build. With `this` as the context, the
        // call is dropped if the grid is destroyed first.
        m_buildScheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_buildScheduled = false;
            buildVisibleItems();
        });
    }
}

void QvGridView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildVisibleItems();
}

void dropChangedItems(std::vector<QWidget *> &items, int count,
                      const std::function<bool(int index)> &keep)
{
    const std::size_t size = static_cast<std::size_t>(qMax(0, count));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Slots beyond the new count are dropped without asking `keep`: going from 5 tiles to 3,
        // it is asked about indexes 0 to 2 only.
        if (items[i] != nullptr && (i >= size || !keep(static_cast<int>(i)))) {
            // Hidden first, since a widget without a parent is a window of its own. deleteLater()
            // lets a handler of the tile that caused the change finish before the tile goes.
            items[i]->hide();
            items[i]->setParent(nullptr);
            items[i]->deleteLater();
            items[i] = nullptr;
        }
    }
    items.resize(size, nullptr);
}

QvSeparatedSections::QvSeparatedSections(QWidget *top, QWidget *middle, QWidget *bottom,
                                         int flexFactor, QWidget *parent)
    : QWidget(parent)
{
    const int flex = effectiveFlex(flexFactor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A factor of 30 shares the spare height 30 to 70 between top and bottom, while the middle has
    // no stretch of its own.
    column->addWidget(top, flex);
    column->addWidget(middle, 0);
    column->addWidget(bottom, 100 - flex);
}

int QvSeparatedSections::effectiveFlex(int flexFactor)
{
    // Values outside 0 to 100, such as -1 or 101, fall back to an even split, which keeps `100 -
    // flex` from going negative.
    return flexFactor >= 0 && flexFactor <= 100 ? flexFactor : 50;
}

} // namespace orbilume::presentation
