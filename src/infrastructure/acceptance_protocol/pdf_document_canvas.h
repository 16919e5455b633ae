#pragma once

#include "pdf_canvas.h"
#include "pdf_embedded_font.h"
#include "pdf_object_writer.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <vector>

class QIODevice;

namespace orbilume::infrastructure {

/// The pictures of the report, loaded.
struct PdfImages
{
    QImage logo;
    /// SVG documents.
    QByteArray sensorIcon;
    QByteArray buttonIcon;
};

/// The files of the two embedded typefaces.
struct PdfFontFiles
{
    QByteArray regular;
    QByteArray semibold;
};

/// Writes the report as a PDF file into `device`, page by page: every page
/// in its exact size, the Inter texts in the embedded font files, Helvetica
/// as the standard font that readers bring (not embedded, characters outside
/// its Windows Latin set printed as "?"), pictures as images.
class PdfDocumentCanvas final : public PdfCanvas
{
public:
    PdfDocumentCanvas(QIODevice *device, const PdfFontFiles &fonts, const PdfImages &images,
                      const QString &title);

    void beginPage(QSizeF size) override;
    void text(QPointF origin, const QString &text, const PdfTextStyle &style) override;
    void line(QPointF from, QPointF to) override;
    void fillRect(const QRectF &rect, QRgb color) override;
    void fillEllipse(const QRectF &rect, QRgb color) override;
    void polygon(const QPolygonF &corners) override;
    void image(PdfImage image, const QRectF &rect) override;
    void clip(const std::optional<QRectF> &rect) override;

    /// Completes the document (the fonts are written now); false when the
    /// device failed.
    bool finish();

private:
    void endPage();
    void setFill(QRgb color);
    void point(QPointF at, const char *operation);
    int picture(PdfImage image);

    PdfObjectWriter m_writer;
    const PdfImages m_images;
    const QString m_title;
    const int m_catalog;
    const int m_pageTree;
    const int m_resources;
    PdfEmbeddedFont m_regular;
    PdfEmbeddedFont m_semibold;
    bool m_helveticaUsed = false;
    /// The image objects, 0 until first drawn.
    std::array<int, 3> m_pictures{};
    std::vector<int> m_pages;
    QSizeF m_pageSize;
    QByteArray m_content;
    std::optional<QRgb> m_fill;
    bool m_clipped = false;
};

} // namespace orbilume::infrastructure
