#pragma once

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace orbilume::infrastructure {

/// The three typefaces of the report.
enum class PdfFont
{
    regular,
    semibold,
    /// The standard PDF face of the floor-plan pages.
    helvetica,
};

struct PdfTextStyle
{
    PdfFont font = PdfFont::regular;
    /// Points.
    double size = 12.0;
    QRgb color = 0xFF000000;

    PdfTextStyle withColor(QRgb newColor) const
    {
        PdfTextStyle style = *this;
        style.color = newColor;
        return style;
    }

    bool operator==(const PdfTextStyle &) const = default;
};

/// The pictures a report draws.
enum class PdfImage
{
    logo,
    sensorIcon,
    buttonIcon,
};

/// What the report's layout draws on, in points from the top-left corner of
/// the current page. Lines are black and 1 pt wide. A painter on the PDF
/// writer implements it; a display list records it for tests and for the
/// benchmark's floor.
class PdfCanvas
{
public:
    virtual ~PdfCanvas() = default;

    /// Starts a page of that size in points; the first call starts the first page.
    virtual void beginPage(QSizeF size) = 0;
    /// One line of text; `origin` is the left end of its baseline.
    virtual void text(QPointF origin, const QString &text, const PdfTextStyle &style) = 0;
    virtual void line(QPointF from, QPointF to) = 0;
    virtual void fillRect(const QRectF &rect, QRgb color) = 0;
    virtual void fillEllipse(const QRectF &rect, QRgb color) = 0;
    /// A closed outline, not filled.
    virtual void polygon(const QPolygonF &corners) = 0;
    virtual void image(PdfImage image, const QRectF &rect) = 0;
    /// Everything after it is cut at `rect` until the next call; none ends the clip.
    virtual void clip(const std::optional<QRectF> &rect) = 0;
};

} // namespace orbilume::infrastructure
