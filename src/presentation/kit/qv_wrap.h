#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace orbilume::presentation {

/// Cells of one size left to right, wrapping into rows, with `spacing`
/// between cells and rows. With `lazy`, a cell's widget is built only when
/// its place first comes into view (a room list of thousands builds the
/// rows on screen), then kept; otherwise every cell is built at once.
class QvWrap : public QWidget
{
    Q_OBJECT

public:
    using ItemBuilder = std::function<QWidget *(int index)>;

    QvWrap(ItemBuilder builder, int count, QSize cellSize, int spacing, bool lazy = false,
           QWidget *parent = nullptr);

    /// Shows `count` cells built by `builder` from now on. A built cell at an
    /// index below both counts for which `keep` answers true stays as it
    /// is; every other one is dropped and built again (a lazy wrap builds it
    /// once it comes into view).
    void setItems(ItemBuilder builder, int count, const std::function<bool(int index)> &keep);

    int count() const { return int(m_items.size()); }
    /// The cell's widget, or null while it has not been in view.
    QWidget *itemAt(int index) const { return m_items.at(std::size_t(index)); }
    int columns(int width) const;
    QRect cellRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Builds the missing cells that meet `area` and places every built one.
    void build(QRect area);
    void place();
    void buildItem(int index);

    ItemBuilder m_builder;
    std::vector<QWidget *> m_items;
    QSize m_cell;
    int m_spacing;
    bool m_lazy;
    bool m_buildQueued = false;
};

} // namespace orbilume::presentation
