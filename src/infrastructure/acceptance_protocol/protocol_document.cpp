/*
 * Puts the report together from two sides: the ordered page groups, and the logo and footer
 * painted around their content. protocolPageGroups() asks the section builders for their parts and
 * wraps these in portrait or floor plan pages. Some sections read the context only when their rows
 * or drawings are produced, so it must outlive the returned groups. In the decoration,
 * headerHeight() and footerHeight() state the space that paint() then fills, so a change to one
 * side needs the matching change in the other.
 */
#include "protocol_document.h"

#include "pdf_fonts.h"
#include "protocol_context.h"
#include "protocol_sections.h"

namespace orbilume::infrastructure {

namespace {

constexpr double kLogoRightSpace = 7.0;
constexpr double kLogoBottomSpace = 5.0;
constexpr double kFooterSpace = 28.35;
constexpr QRgb kFooterGrey = 0xFF9E9E9E;
constexpr int kMaxPages = 500;
constexpr int kMaxFloorPages = 20;

// Left, top, right, bottom. The top margin is zero, so paint() places the logo directly at the
// page's upper edge.
const QMarginsF kMargins{40.0, 0.0, 40.0, 40.0};

PdfPageGroup portraitGroup(std::vector<PdfSection> sections)
{
    return PdfPageGroup{portraitFormat(), std::move(sections), kMaxPages};
}

} // namespace

PdfPageFormat portraitFormat()
{
    return PdfPageFormat{QSizeF(595.28, 841.89), kMargins, PdfTextStyle{PdfFont::regular, 12.0}};
}

PdfPageFormat floorPlanFormat()
{
    return PdfPageFormat{QSizeF(1190.55, 841.89), kMargins, PdfTextStyle{PdfFont::helvetica, 12.0}};
}

std::vector<PdfPageGroup> protocolPageGroups(const ProtocolContext &context)
{
    std::vector<PdfPageGroup> groups;
    groups.push_back(
        portraitGroup({titleSection(context), generalSection(context), networkSection(context),
                       hardwareSection(context), userSection(context)}));
    groups.push_back(portraitGroup({devicesSection(context)}));
    groups.push_back(portraitGroup({lightGroupSection(context)}));
    for (PdfSection &floor : floorPlanSections(context)) {
        groups.push_back(PdfPageGroup{floorPlanFormat(), {std::move(floor)}, kMaxFloorPages});
    }
    groups.push_back(portraitGroup({sensorSection(context)}));
    groups.push_back(portraitGroup({pushButtonSection(context)}));
    groups.push_back(portraitGroup({sceneSection(context), sceneGroupSection(context)}));
    groups.push_back(portraitGroup({scheduleSection(context)}));
    groups.push_back(portraitGroup({thresholdSwitchSection(context)}));
    std::vector<PdfSection> last;
    if (std::optional<PdfSection> comment = commentSection(context)) {
        last.push_back(std::move(*comment));
    }
    last.push_back(signatureSection(context));
    groups.push_back(portraitGroup(std::move(last)));
    return groups;
}

// Scaling works in both directions: a logo of 600 by 200 pixels becomes 150 by 50 points, and one
// of 30 by 30 grows to 75 by 75. The fonts are held by reference and must outlive the decoration.
ProtocolPageDecoration::ProtocolPageDecoration(const PdfFonts &fonts, QSizeF logoPixels,
                                               QString versionLine, QString disclaimer)
    : m_fonts(fonts)
    , m_logo(logoPixels.isEmpty() ? QSizeF() : logoPixels.scaled(150.0, 75.0, Qt::KeepAspectRatio))
    , m_versionLine(std::move(versionLine))
    , m_disclaimer(std::move(disclaimer))
{}

double ProtocolPageDecoration::headerHeight(const PdfPageFormat &) const
{
    return m_logo.height() + kLogoBottomSpace;
}

QStringList ProtocolPageDecoration::footerLines(int pageNumber, int pageCount) const
{
    QStringList lines;
    if (pageNumber == 1) {
        lines.append(m_disclaimer);
    }
    lines.append(m_versionLine);
    lines.append(QString::number(pageNumber) + QStringLiteral(" / ") + QString::number(pageCount));
    return lines;
}

double ProtocolPageDecoration::footerHeight(const PdfPageFormat &format, int pageNumber) const
{
    // Must match the number of texts from footerLines(), where the disclaimer makes the third line
    // on page 1.
    const int lines = pageNumber == 1 ? 3 : 2;
    return kFooterSpace + lines * m_fonts.lineHeight(format.pageText);
}

void ProtocolPageDecoration::paint(PdfCanvas &canvas, const PdfPageFormat &format, int pageNumber,
                                   int pageCount) const
{
    const double right = format.size.width() - format.margins.right();
    canvas.image(
        PdfImage::logo,
        QRectF(QPointF(right - kLogoRightSpace - m_logo.width(), format.margins.top()), m_logo));

    const PdfTextStyle style = format.pageText.withColor(kFooterGrey);
    const QStringList lines = footerLines(pageNumber, pageCount);
    const double lineHeight = m_fonts.lineHeight(style);
    // Counted up from the bottom margin, so that the last line ends on it. On a portrait page with
    // three lines of 14 points, the first line's top lies at 801.89 - 42 = 759.89; the 28.35
    // points of kFooterSpace stay blank above it.
    double baseline = format.size.height() - format.margins.bottom()
                      - double(lines.size()) * lineHeight + m_fonts.ascent(style);
    for (const QString &line : lines) {
        const double width = m_fonts.width(style, line);
        canvas.text(
            QPointF(format.margins.left() + (format.contentWidth() - width) / 2.0, baseline), line,
            style);
        baseline += lineHeight;
    }
}

} // namespace orbilume::infrastructure
