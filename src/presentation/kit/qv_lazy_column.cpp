/*
 * Shows a long list while keeping widgets only for the rows near the viewport. An empty canvas as
 * high as the whole list gives the scroll bar its full range, and buildVisibleRows() places rows
 * on it by index. Scrolling, resizing and showing all lead there, and m_rows holds exactly the
 * rows that are alive.
 */
#include "presentation/kit/qv_lazy_column.h"

#include "presentation/kit/qv_scroll_area.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orbilume::presentation {

QvLazyColumn::QvLazyColumn(ItemBuilder builder, int count, int rowHeight, int spacing,
                           QWidget *parent)
    : QWidget(parent)
    , m_builder(std::move(builder))
    , m_count(count)
    , m_rowHeight(rowHeight)
    , m_spacing(spacing)
    , m_canvas(new QWidget)
{
    // The last row has no gap after it: 100 rows of 40 with spacing 8 give 100 * 48 - 8 = 4792.
    m_canvas->setFixedHeight(count > 0 ? count * (rowHeight + spacing) - spacing : 0);
    m_scroll = new QvScrollArea(m_canvas);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QvLazyColumn::buildVisibleRows);
    // The rows take the canvas's width, which the scroll area sets.
    m_canvas->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
}

QWidget *QvLazyColumn::row(int index) const
{
    const auto found = m_rows.find(index);
    return found != m_rows.end() ? found->second : nullptr;
}

bool QvLazyColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize
        && (watched == m_canvas || watched == m_scroll->viewport())) {
        buildVisibleRows();
    }
    return QWidget::eventFilter(watched, event);
}

void QvLazyColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildVisibleRows();
}

void QvLazyColumn::buildVisibleRows()
{
    const int pitch = m_rowHeight + m_spacing;
    const int view = qMax(m_scroll->viewport()->height(), pitch);
    const int top = m_scroll->verticalScrollBar()->value();
    // With pitch 48, view 480 and top 960, rows 10 to 40 are kept. An empty list gives last = -1,
    // so nothing is built.
    const int first = qMax(0, (top - view) / pitch);
    const int last = qMin(m_count - 1, (top + 2 * view) / pitch);
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (it->first < first || it->first > last) {
            // Deletion is deferred, so a row still handling an event can finish.
            it->second->deleteLater();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    const int width = m_canvas->width();
    for (int index = first; index <= last; ++index) {
        QWidget *&built = m_rows[index];
        if (built == nullptr) {
            built = m_builder(index);
            // Changing the parent hides a widget, hence show(). The builder must return a widget,
            // as it is used at once.
            built->setParent(m_canvas);
            built->show();
        }
        built->setGeometry(0, index * pitch, width, m_rowHeight);
    }
}

} // namespace orbilume::presentation
