#pragma once

#include <QWidget>

#include <functional>
#include <map>

class QScrollArea;

namespace orbilume::presentation {

/// A scrolling column of equally high rows that exist only while they are
/// in view or within one view's height of it: a list of thousands builds a
/// few dozen widgets, and rows scrolled far away are dropped again.
class QvLazyColumn : public QWidget
{
    Q_OBJECT

public:
    using ItemBuilder = std::function<QWidget *(int index)>;

    QvLazyColumn(ItemBuilder builder, int count, int rowHeight, int spacing,
                 QWidget *parent = nullptr);

    /// The row at `index` when it is built, else null.
    QWidget *row(int index) const;
    int builtRows() const { return int(m_rows.size()); }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Builds the rows near the view and drops the others.
    void buildVisibleRows();

    ItemBuilder m_builder;
    int m_count;
    int m_rowHeight;
    int m_spacing;
    QScrollArea *m_scroll;
    QWidget *m_canvas;
    std::map<int, QWidget *> m_rows;
};

} // namespace orbilume::presentation
