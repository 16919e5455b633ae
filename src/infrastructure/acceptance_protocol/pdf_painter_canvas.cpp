/*
 * Carries out the report's drawing calls with one QPainter on a PDF writer. The first `beginPage`
 * starts the painter and later calls add pages, so a page must be begun before anything is drawn;
 * `finish` ends the painter and with it the document. Lines and polygons rely on the pen and brush
 * set by `beginPage`, which is why methods that need others put the old ones back. The fonts are
 * held by reference and must outlive the canvas.
 */
#include "pdf_painter_canvas.h"

#include "pdf_fonts.h"

#include <QPageLayout>
#include <QSvgRenderer>

namespace orbilume::infrastructure {

PdfPainterCanvas::PdfPainterCanvas(QIODevice *device, const PdfFonts &fonts,
                                   const PdfImages &images, const QString &title)
    : m_fonts(fonts)
    , m_writer(device)
    , m_logo(images.logo)
    , m_sensorIcon(std::make_unique<QSvgRenderer>(images.sensorIcon))
    , m_buttonIcon(std::make_unique<QSvgRenderer>(images.buttonIcon))
{
    // One unit of the painter is one point of the page, from its top-left corner.
    m_writer.setResolution(72);
    m_writer.setTitle(title);
    m_writer.setCreator(QStringLiteral("OrbiLume"));
}

PdfPainterCanvas::~PdfPainterCanvas()
{
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

void PdfPainterCanvas::beginPage(QSizeF size)
{
    // The layout has to be set before the page starts, since the writer applies it to the page
    // that `begin` or `newPage` opens.
    m_writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait,
                                       QMarginsF(), QPageLayout::Point));
    if (!m_painter.isActive()) {
        m_painter.begin(&m_writer);
    } else {
        m_writer.newPage();
    }
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_textStyle.reset();
}

void PdfPainterCanvas::text(QPointF origin, const QString &text, const PdfTextStyle &style)
{
    // The font is looked up only when the style changes; after `beginPage` the empty optional
    // differs from every style, so a page's first text sets it.
    if (m_textStyle != style) {
        m_painter.setFont(m_fonts.font(style));
        m_textStyle = style;
    }
    // QPainter draws text in the pen's colour, so without restoring the pen the next line would
    // take the text's colour.
    const QPen pen = m_painter.pen();
    m_painter.setPen(QColor::fromRgba(style.color));
    m_painter.drawText(origin, text);
    m_painter.setPen(pen);
}

void PdfPainterCanvas::line(QPointF from, QPointF to)
{
    m_painter.drawLine(from, to);
}

void PdfPainterCanvas::fillRect(const QRectF &rect, QRgb color)
{
    m_painter.fillRect(rect, QColor::fromRgba(color));
}

void PdfPainterCanvas::fillEllipse(const QRectF &rect, QRgb color)
{
    m_painter.save();
    // With the page's pen still set, the ellipse would get a black outline of 1 pt.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor::fromRgba(color));
    m_painter.drawEllipse(rect);
    m_painter.restore();
}

void PdfPainterCanvas::polygon(const QPolygonF &corners)
{
    m_painter.drawPolygon(corners);
}

void PdfPainterCanvas::image(PdfImage image, const QRectF &rect)
{
    switch (image) {
    case PdfImage::logo: m_painter.drawImage(rect, m_logo); break;
    case PdfImage::sensorIcon: m_sensorIcon->render(&m_painter, rect); break;
    case PdfImage::buttonIcon: m_buttonIcon->render(&m_painter, rect); break;
    }
}

void PdfPainterCanvas::clip(const std::optional<QRectF> &rect)
{
    if (rect) {
        m_painter.setClipRect(*rect);
    } else {
        m_painter.setClipping(false);
    }
}

bool PdfPainterCanvas::finish()
{
    return !m_painter.isActive() || m_painter.end();
}

} // namespace orbilume::infrastructure
