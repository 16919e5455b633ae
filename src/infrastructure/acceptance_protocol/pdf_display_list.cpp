/*
 * Records drawing calls as values in one flat list, in call order, and plays them back on another
 * canvas. A `BeginPage` entry is the sole page boundary in that list, so `page` finds a page by
 * counting those entries, and `replay` needs no page handling of its own.
 */
#include "pdf_display_list.h"

namespace orbilume::infrastructure {

void PdfDisplayList::beginPage(QSizeF size)
{
    m_ops.emplace_back(BeginPage{size});
    ++m_pages;
}

void PdfDisplayList::text(QPointF origin, const QString &text, const PdfTextStyle &style)
{
    // The text and style are kept by value, so the record outlives the caller's arguments.
    m_ops.emplace_back(Text{origin, text, style});
}

void PdfDisplayList::line(QPointF from, QPointF to)
{
    m_ops.emplace_back(Line{from, to});
}

void PdfDisplayList::fillRect(const QRectF &rect, QRgb color)
{
    m_ops.emplace_back(FillRect{rect, color});
}

void PdfDisplayList::fillEllipse(const QRectF &rect, QRgb color)
{
    m_ops.emplace_back(FillEllipse{rect, color});
}

void PdfDisplayList::polygon(const QPolygonF &corners)
{
    m_ops.emplace_back(Polygon{corners});
}

void PdfDisplayList::image(PdfImage image, const QRectF &rect)
{
    m_ops.emplace_back(Image{image, rect});
}

void PdfDisplayList::clip(const std::optional<QRectF> &rect)
{
    m_ops.emplace_back(Clip{rect});
}

std::vector<PdfDisplayList::Op> PdfDisplayList::page(int index) const
{
    std::vector<Op> found;
    // Starts before the first page, so the first `BeginPage` makes it 0. With BeginPage, A, B,
    // BeginPage, C, index 1 answers just C; an index past the last page answers an empty list.
    int current = -1;
    for (const Op &op : m_ops) {
        if (std::holds_alternative<BeginPage>(op)) {
            ++current;
            continue;
        }
        if (current == index) {
            found.push_back(op);
        }
    }
    return found;
}

// The target must not be this list itself: recording while the loop runs would invalidate its
// iterators.
void PdfDisplayList::replay(PdfCanvas &canvas) const
{
    for (const Op &op : m_ops) {
        std::visit(
            [&canvas](const auto &item) {
                using T = std::decay_t<decltype(item)>;
                if constexpr (std::is_same_v<T, BeginPage>) {
                    canvas.beginPage(item.size);
                } else if constexpr (std::is_same_v<T, Text>) {
                    canvas.text(item.origin, item.text, item.style);
                } else if constexpr (std::is_same_v<T, Line>) {
                    canvas.line(item.from, item.to);
                } else if constexpr (std::is_same_v<T, FillRect>) {
                    canvas.fillRect(item.rect, item.color);
                } else if constexpr (std::is_same_v<T, FillEllipse>) {
                    canvas.fillEllipse(item.rect, item.color);
                } else if constexpr (std::is_same_v<T, Polygon>) {
                    canvas.polygon(item.corners);
                } else if constexpr (std::is_same_v<T, Image>) {
                    canvas.image(item.image, item.rect);
                } else {
                    // The remaining kind is `Clip`; a kind added to `Op` needs its own branch
                    // above this one.
                    canvas.clip(item.rect);
                }
            },
            op);
    }
}

} // namespace orbilume::infrastructure
