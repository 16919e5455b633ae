#pragma once

#include "pdf_canvas.h"

#include <variant>
#include <vector>

namespace orbilume::infrastructure {

/// A canvas that keeps what is drawn on it, page by page, so that tests can
/// read the layout and the benchmark can draw the same operations again
/// without any layout.
class PdfDisplayList final : public PdfCanvas
{
public:
    struct BeginPage
    {
        QSizeF size;
        bool operator==(const BeginPage &) const = default;
    };
    struct Text
    {
        QPointF origin;
        QString text;
        PdfTextStyle style;
        bool operator==(const Text &) const = default;
    };
    struct Line
    {
        QPointF from;
        QPointF to;
        bool operator==(const Line &) const = default;
    };
    struct FillRect
    {
        QRectF rect;
        QRgb color;
        bool operator==(const FillRect &) const = default;
    };
    struct FillEllipse
    {
        QRectF rect;
        QRgb color;
        bool operator==(const FillEllipse &) const = default;
    };
    struct Polygon
    {
        QPolygonF corners;
        bool operator==(const Polygon &) const = default;
    };
    struct Image
    {
        PdfImage image;
        QRectF rect;
        bool operator==(const Image &) const = default;
    };
    struct Clip
    {
        std::optional<QRectF> rect;
        bool operator==(const Clip &) const = default;
    };
    using Op = std::variant<BeginPage, Text, Line, FillRect, FillEllipse, Polygon, Image, Clip>;

    void beginPage(QSizeF size) override;
    void text(QPointF origin, const QString &text, const PdfTextStyle &style) override;
    void line(QPointF from, QPointF to) override;
    void fillRect(const QRectF &rect, QRgb color) override;
    void fillEllipse(const QRectF &rect, QRgb color) override;
    void polygon(const QPolygonF &corners) override;
    void image(PdfImage image, const QRectF &rect) override;
    void clip(const std::optional<QRectF> &rect) override;

    const std::vector<Op> &ops() const { return m_ops; }
    int pageCount() const { return m_pages; }
    /// Every operation of one page (0-based), without its BeginPage.
    std::vector<Op> page(int index) const;
    /// The operations of one kind, over all pages or on one page.
    template<typename T>
    std::vector<T> all(std::optional<int> pageIndex = std::nullopt) const
    {
        std::vector<T> found;
        for (const Op &op : pageIndex ? page(*pageIndex) : m_ops) {
            if (const T *item = std::get_if<T>(&op)) {
                found.push_back(*item);
            }
        }
        return found;
    }

    /// Draws every operation again on `canvas`, in order.
    void replay(PdfCanvas &canvas) const;

private:
    std::vector<Op> m_ops;
    int m_pages = 0;
};

} // namespace orbilume::infrastructure
