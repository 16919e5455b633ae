/*
 * Lays widgets of one size out in a wrapping grid, where a null entry in m_items stands for a cell
 * whose widget is not made yet. Positions are not stored: cellRect() works them out from the index
 * and the current width, and heightForWidth() relies on the same column count. Showing, resizing
 * or painting the wrap leads to build(), which fills the empty cells in view.
 */
#include "qv_wrap.h"

#include "qv_grid_view.h"

#include <QPaintEvent>
#include <QPointer>
#include <QTimer>

namespace orbilume::presentation {

QvWrap::QvWrap(ItemBuilder builder, int count, QSize cellSize, int spacing, bool lazy,
               QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
    , m_items(std::size_t(qMax(0, count)), nullptr)
    , m_cell(cellSize)
    , m_spacing(spacing)
    , m_lazy(lazy)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!lazy) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            m_items[i] = m_builder(int(i));
            m_items[i]->setParent(this);
        }
    }
}

void QvWrap::setItems(ItemBuilder builder, int count, const std::function<bool(int index)> &keep)
{
    m_builder = std::move(builder);
    dropChangedItems(m_items, count, keep);
    // A hidden wrap has an empty visible region, so nothing is built here and showEvent() does it
    // later.
    if (m_lazy) {
        build(visibleRegion().boundingRect());
    } else {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] == nullptr) {
                buildItem(int(i));
            }
        }
    }
    updateGeometry();
}

int QvWrap::columns(int width) const
{
    // The last cell needs no gap after it, so one spacing is added first: width 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3 columns, not 2. The result is at least 1, so callers
    // can divide by it.
    return qMax(1, (width + m_spacing) / qMax(1, m_cell.width() + m_spacing));
}

QRect QvWrap::cellRect(int index) const
{
    const int perRow = columns(width());
    const int row = index / perRow;
    const int column = index % perRow;
    return {column * (m_cell.width() + m_spacing), row * (m_cell.height() + m_spacing),
            m_cell.width(), m_cell.height()};
}

int QvWrap::heightForWidth(int width) const
{
    if (m_items.empty()) {
        return 0;
    }
    const int perRow = columns(width);
    // Rounds up: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows.
    const int rows = (int(m_items.size()) + perRow - 1) / perRow;
    return rows * m_cell.height() + (rows - 1) * m_spacing;
}

QSize QvWrap::sizeHint() const
{
    const int width = qMax(this->width(), m_cell.width());
    return {width, heightForWidth(width)};
}

QSize QvWrap::minimumSizeHint() const
{
    return {m_cell.width(), heightForWidth(m_cell.width())};
}

void QvWrap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void QvWrap::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    build(visibleRegion().boundingRect());
}

void QvWrap::paintEvent(QPaintEvent *event)
{
    // Widgets are not made while painting: the missing cells of the painted
    // area are built right after.
    const QRect area = event->rect();
    if (m_buildQueued) {
        return;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == nullptr && cellRect(int(i)).intersects(area)) {
            m_buildQueued = true;
            const QPointer<QvWrap> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self) {
                    // Cleared before building, so that a later paint can queue the next build.
                    self->m_buildQueued = false;
                    self->build(self->visibleRegion().boundingRect());
                }
            });
            return;
        }
    }
}

void QvWrap::build(QRect area)
{
    if (area.isEmpty()) {
        return;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] == nullptr && cellRect(int(i)).intersects(area)) {
            buildItem(int(i));
        }
    }
}

void QvWrap::buildItem(int index)
{
    QWidget *item = m_builder(index);
    item->setParent(this);
    item->setGeometry(cellRect(index));
    // Qt hides a widget when its parent changes, so on a visible wrap it has to be shown by hand;
    // otherwise it appears together with the wrap.
    if (isVisible()) {
        item->show();
    }
    m_items[std::size_t(index)] = item;
}

void QvWrap::place()
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != nullptr) {
            m_items[i]->setGeometry(cellRect(int(i)));
        }
    }
    build(visibleRegion().boundingRect());
}

} // namespace orbilume::presentation
