#pragma once

#include "pdf_canvas.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

class QIODevice;
class QSvgRenderer;

namespace orbilume::infrastructure {

class PdfFonts;

/// The pictures of the report, loaded.
struct PdfImages
{
    QImage logo;
    /// SVG documents.
    QByteArray sensorIcon;
    QByteArray buttonIcon;
};

/// Paints on a PDF writer that writes into `device`: every page in its own
/// size, text in the report's fonts, icons as vectors.
class PdfPainterCanvas final : public PdfCanvas
{
public:
    PdfPainterCanvas(QIODevice *device, const PdfFonts &fonts, const PdfImages &images,
                     const QString &title);
    ~PdfPainterCanvas() override;

    void beginPage(QSizeF size) override;
    void text(QPointF origin, const QString &text, const PdfTextStyle &style) override;
    void line(QPointF from, QPointF to) override;
    void fillRect(const QRectF &rect, QRgb color) override;
    void fillEllipse(const QRectF &rect, QRgb color) override;
    void polygon(const QPolygonF &corners) override;
    void image(PdfImage image, const QRectF &rect) override;
    void clip(const std::optional<QRectF> &rect) override;

    /// Completes the document (the fonts are embedded now); false when the
    /// writer failed.
    bool finish();

private:
    const PdfFonts &m_fonts;
    QPdfWriter m_writer;
    QPainter m_painter;
    QImage m_logo;
    std::unique_ptr<QSvgRenderer> m_sensorIcon;
    std::unique_ptr<QSvgRenderer> m_buttonIcon;
    std::optional<PdfTextStyle> m_textStyle;
};

} // namespace orbilume::infrastructure
