/*
 * Writes a report as PDF objects while it is being drawn. Drawing calls append operators to the
 * content of the open page, and the next `beginPage` or `finish` turns that content into a stream
 * and a page object. Pages name fonts and pictures through one shared resource dictionary, which
 * can be written only in `finish`, once it is known what was used. Object numbers reserved in the
 * constructor let pages refer to that dictionary and to the page tree beforehand. `finish` has to
 * be the last call.
 */
#include "pdf_document_canvas.h"

#include <QPainter>
#include <QSvgRenderer>

namespace orbilume::infrastructure {

namespace {

using Number = PdfObjectWriter;

// Icons are drawn a few points large; this many pixels keep them sharp when
// the page is zoomed.
constexpr int kIconPixels = 256;
// Control points of a quarter circle of radius 1 made of one cubic curve.
constexpr double kBezierCircle = 0.5522847498;

// The three operands of a PDF colour operator, each channel scaled from 0–255 to 0–1; alpha is
// dropped. Pure red gives 1, 0 and 0.
QByteArray colour(QRgb color)
{
    return Number::number(qRed(color) / 255.0) + ' ' + Number::number(qGreen(color) / 255.0) + ' '
           + Number::number(qBlue(color) / 255.0);
}

/// Windows Latin 1, the standard fonts' encoding: Latin 1 with printable
/// characters in place of the C1 controls.
char winAnsi(char32_t character)
{
    static constexpr char16_t kFrom0x80[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // These ranges have the same codes in Latin 1 and Unicode, so the value is the byte.
    if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
        return char(character);
    }
    for (int at = 0; at < 32; ++at) {
        // A 0 marks a code without a character; without the first test, U+0000 would match such a
        // slot. U+20AC stands at index 0 and becomes byte 0x80.
        if (kFrom0x80[at] != 0 && kFrom0x80[at] == character) {
            return char(0x80 + at);
        }
    }
    // Everything else, control characters and line breaks included, shows as a question mark.
    return '?';
}

// A PDF string in parentheses for the standard font. Going through UCS-4 makes a character outside
// the basic plane one question mark, not two.
QByteArray literal(const QString &text)
{
    QByteArray bytes = "(";
    for (const char32_t character : text.toUcs4()) {
        const char byte = winAnsi(character);
        // Parentheses delimit the string and the backslash escapes, so each needs a backslash
        // before it: a(b becomes (a\(b).
        if (byte == '(' || byte == ')' || byte == '\\') {
            bytes += '\\';
        }
        bytes += byte;
    }
    return bytes + ')';
}

/// Its rows without the padding of a scan line.
QByteArray samples(const QImage &image, int bytesPerPixel)
{
    QByteArray data;
    data.reserve(qsizetype(image.width()) * image.height() * bytesPerPixel);
    // `QImage` aligns scan lines to 4 bytes: a row of 3 RGB pixels has 9 bytes of samples but
    // takes up 12, and PDF expects just the 9.
    for (int row = 0; row < image.height(); ++row) {
        data.append(reinterpret_cast<const char *>(image.constScanLine(row)),
                    qsizetype(image.width()) * bytesPerPixel);
    }
    return data;
}

// Writes the picture as an image object and answers its number. Transparency goes into a grey
// image of its own, the soft mask, because the colour samples carry no alpha.
int writeImage(PdfObjectWriter &writer, const QImage &source)
{
    const QByteArray size = "/Type /XObject /Subtype /Image /Width "
                            + QByteArray::number(source.width()) + " /Height "
                            + QByteArray::number(source.height()) + " /BitsPerComponent 8";
    const int number = writer.reserve();
    QByteArray entries = size;
    if (source.hasAlphaChannel()) {
        const int mask = writer.reserve();
        writer.stream(mask, size + " /ColorSpace /DeviceGray",
                      samples(source.convertToFormat(QImage::Format_Alpha8), 1));
        entries += " /SMask " + QByteArray::number(mask) + " 0 R";
    }
    // A picture without colour needs one byte per pixel instead of three.
    if (source.allGray()) {
        writer.stream(number, entries + " /ColorSpace /DeviceGray",
                      samples(source.convertToFormat(QImage::Format_Grayscale8), 1));
    } else {
        writer.stream(number, entries + " /ColorSpace /DeviceRGB",
                      samples(source.convertToFormat(QImage::Format_RGB888), 3));
    }
    return number;
}

QImage icon(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    QSize size = renderer.defaultSize();
    // The longer side becomes 256 pixels: a 24 by 12 icon is drawn at 256 by 128. A size that is
    // still empty falls back to a square below.
    size.scale(kIconPixels, kIconPixels, Qt::KeepAspectRatio);
    QImage image(size.isEmpty() ? QSize(kIconPixels, kIconPixels) : size,
                 QImage::Format_ARGB32_Premultiplied);
    // A new `QImage` holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // Straight alpha keeps the colours unmultiplied, as the PDF applies the soft mask itself.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The three reservations use `m_writer`, so the class must declare it before them: members are
// initialised in declaration order.
PdfDocumentCanvas::PdfDocumentCanvas(QIODevice *device, const PdfFontFiles &fonts,
                                     const PdfImages &images, const QString &title)
    : m_writer(device)
    , m_images(images)
    , m_title(title)
    , m_catalog(m_writer.reserve())
    , m_pageTree(m_writer.reserve())
    , m_resources(m_writer.reserve())
    , m_regular(fonts.regular)
    , m_semibold(fonts.semibold)
{}

void PdfDocumentCanvas::beginPage(QSizeF size)
{
    // Closes the page before, if there is one.
    endPage();
    m_pageSize = size;
    // The layout measures from the top-left corner, PDF from the bottom-left.
    m_content = "1 0 0 -1 0 " + Number::number(size.height()) + " cm 1 w 2 J 0 j 0 0 0 RG\n";
    // A new page starts with the default graphics state, so the first fill must state its colour
    // again.
    m_fill.reset();
}

void PdfDocumentCanvas::endPage()
{
    // An empty size means that no page is open, which makes this harmless before the first page.
    if (m_pageSize.isEmpty()) {
        return;
    }
    // Each saved graphics state must be restored within the same content stream.
    if (m_clipped) {
        m_content += "Q\n";
        m_clipped = false;
    }
    const int contents = m_writer.reserve();
    m_writer.stream(contents, "", m_content);
    const int page = m_writer.reserve();
    m_writer.object(page, "<< /Type /Page /Parent " + QByteArray::number(m_pageTree)
                              + " 0 R /MediaBox [0 0 " + Number::number(m_pageSize.width()) + ' '
                              + Number::number(m_pageSize.height()) + "] /Resources "
                              + QByteArray::number(m_resources) + " 0 R /Contents "
                              + QByteArray::number(contents) + " 0 R >>");
    // Kept in drawing order, which becomes the page order of the document.
    m_pages.push_back(page);
    m_content.clear();
    m_pageSize = QSizeF();
}

// Writes the fill colour only when it changes. `m_fill` must therefore match the graphics state at
// this place in the content, or be empty when that is unknown.
void PdfDocumentCanvas::setFill(QRgb color)
{
    if (m_fill != color) {
        m_content += colour(color) + " rg\n";
        m_fill = color;
    }
}

// Writes a coordinate pair and what follows it; `operation` may hold several operators, as in "l
// S", which ends a line and strokes it.
void PdfDocumentCanvas::point(QPointF at, const char *operation)
{
    m_content += Number::number(at.x()) + ' ' + Number::number(at.y()) + ' ' + operation + '\n';
}

void PdfDocumentCanvas::text(QPointF origin, const QString &text, const PdfTextStyle &style)
{
    if (text.isEmpty()) {
        return;
    }
    setFill(style.color);
    QByteArray shown;
    QByteArray font;
    switch (style.font) {
    case PdfFont::regular:
        // The names /F1 to /F3 must stay the same as those `finish` puts into the resources.
        font = "/F1";
        shown = m_regular.glyphs(text);
        break;
    case PdfFont::semibold:
        font = "/F2";
        shown = m_semibold.glyphs(text);
        break;
    case PdfFont::helvetica:
        font = "/F3";
        shown = literal(text);
        // Tells `finish` to write the font object.
        m_helveticaUsed = true;
        break;
    }
    // The text matrix turns the letters upright again in the flipped page.
    m_content += "BT " + font + ' ' + Number::number(style.size) + " Tf 1 0 0 -1 "
                 + Number::number(origin.x()) + ' ' + Number::number(origin.y()) + " Tm " + shown
                 + " Tj ET\n";
}

void PdfDocumentCanvas::line(QPointF from, QPointF to)
{
    point(from, "m");
    point(to, "l S");
}

void PdfDocumentCanvas::fillRect(const QRectF &rect, QRgb color)
{
    setFill(color);
    m_content += Number::number(rect.x()) + ' ' + Number::number(rect.y()) + ' '
                 + Number::number(rect.width()) + ' ' + Number::number(rect.height()) + " re f\n";
}

// Four cubic curves, one per quarter, starting and ending at the right end. Control points lie
// 0.5523 of the radius along the tangents: with a width of 10, `rx` is 5 and `kx` about 2.76.
void PdfDocumentCanvas::fillEllipse(const QRectF &rect, QRgb color)
{
    setFill(color);
    const QPointF c = rect.center();
    const double rx = rect.width() / 2.0;
    const double ry = rect.height() / 2.0;
    const double kx = rx * kBezierCircle;
    const double ky = ry * kBezierCircle;
    const auto curve = [this](QPointF first, QPointF second, QPointF end) {
        m_content += Number::number(first.x()) + ' ' + Number::number(first.y()) + ' '
                     + Number::number(second.x()) + ' ' + Number::number(second.y()) + ' '
                     + Number::number(end.x()) + ' ' + Number::number(end.y()) + " c\n";
    };
    point(c + QPointF(rx, 0), "m");
    curve(c + QPointF(rx, ky), c + QPointF(kx, ry), c + QPointF(0, ry));
    curve(c + QPointF(-kx, ry), c + QPointF(-rx, ky), c + QPointF(-rx, 0));
    curve(c + QPointF(-rx, -ky), c + QPointF(-kx, -ry), c + QPointF(0, -ry));
    curve(c + QPointF(kx, -ry), c + QPointF(rx, -ky), c + QPointF(rx, 0));
    m_content += "f\n";
}

void PdfDocumentCanvas::polygon(const QPolygonF &corners)
{
    if (corners.isEmpty()) {
        return;
    }
    point(corners.constFirst(), "m");
    for (qsizetype at = 1; at < corners.size(); ++at) {
        point(corners[at], "l");
    }
    // Closes the outline back to the first corner and strokes it.
    m_content += "s\n";
}

// Writes the picture at its first use and answers the same object number afterwards, so a repeated
// icon is stored once. 0 stands for not yet written; the reference stores the new number in
// `m_pictures`.
int PdfDocumentCanvas::picture(PdfImage image)
{
    int &number = m_pictures[std::size_t(image)];
    if (number == 0) {
        switch (image) {
        case PdfImage::logo: number = writeImage(m_writer, m_images.logo); break;
        case PdfImage::sensorIcon: number = writeImage(m_writer, icon(m_images.sensorIcon)); break;
        case PdfImage::buttonIcon: number = writeImage(m_writer, icon(m_images.buttonIcon)); break;
        }
    }
    return number;
}

void PdfDocumentCanvas::image(PdfImage image, const QRectF &rect)
{
    // Only makes sure the object exists: the content names the picture by its enumeration value,
    // and `finish` ties that name to the number.
    picture(image);
    // The unit square of the image, its top row at the rectangle's top.
    m_content += "q " + Number::number(rect.width()) + " 0 0 " + Number::number(-rect.height())
                 + ' ' + Number::number(rect.x()) + ' ' + Number::number(rect.bottom()) + " cm /Im"
                 + QByteArray::number(int(image)) + " Do Q\n";
}

void PdfDocumentCanvas::clip(const std::optional<QRectF> &rect)
{
    // A clip ends only with the graphics state it was set in.
    if (m_clipped) {
        m_content += "Q\n";
        m_clipped = false;
        // Restoring also brings back the fill colour from before the clip. If black was set before
        // it and red inside, a remembered red would make `setFill` skip the next red and paint
        // black.
        m_fill.reset();
    }
    if (rect) {
        // Saves the state first, so that the clip can be undone, then clips to the rectangle
        // without painting it.
        m_content += "q " + Number::number(rect->x()) + ' ' + Number::number(rect->y()) + ' '
                     + Number::number(rect->width()) + ' ' + Number::number(rect->height())
                     + " re W n\n";
        m_clipped = true;
    }
}

bool PdfDocumentCanvas::finish()
{
    // The last page has no `beginPage` after it to close it.
    endPage();
    QByteArray fonts;
    // Fonts come after all pages because only then is their use known; an unused one is left out.
    for (const auto &[name, font] : {std::pair{"/F1", &m_regular}, std::pair{"/F2", &m_semibold}}) {
        if (font->used()) {
            fonts += QByteArray(name) + ' ' + QByteArray::number(font->write(m_writer)) + " 0 R ";
        }
    }
    if (m_helveticaUsed) {
        const int helvetica = m_writer.reserve();
        m_writer.object(helvetica, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                   "/Encoding /WinAnsiEncoding >>");
        fonts += "/F3 " + QByteArray::number(helvetica) + " 0 R ";
    }
    QByteArray pictures;
    for (std::size_t image = 0; image < m_pictures.size(); ++image) {
        if (m_pictures[image] != 0) {
            pictures += "/Im" + QByteArray::number(qsizetype(image)) + ' '
                        + QByteArray::number(m_pictures[image]) + " 0 R ";
        }
    }
    // Fills the number that every page already refers to as its resources.
    m_writer.object(m_resources, "<< /Font << " + fonts + ">> /XObject << " + pictures + ">> >>");

    QByteArray kids;
    for (const int page : m_pages) {
        kids += QByteArray::number(page) + " 0 R ";
    }
    // The parent that the pages name; `Count` has to equal the number of entries in `Kids`.
    m_writer.object(m_pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count "
                                    + QByteArray::number(qsizetype(m_pages.size())) + " >>");
    m_writer.object(m_catalog,
                    "<< /Type /Catalog /Pages " + QByteArray::number(m_pageTree) + " 0 R >>");
    const int info = m_writer.reserve();
    m_writer.object(info, "<< /Title " + PdfObjectWriter::text(m_title)
                              + " /Creator (OrbiLume) /Producer (OrbiLume) >>");
    // The catalog is the root from which a reader finds the page tree; the result is the writer's
    // own.
    return m_writer.finish(m_catalog, info);
}

} // namespace orbilume::infrastructure
