#pragma once

#include "pdf_flow.h"

namespace orbilume::infrastructure {

class PdfFonts;
struct ProtocolContext;

/// A4 portrait with the Inter pages' margins, or A3 landscape for the floor
/// plans, whose texts are all Helvetica.
PdfPageFormat portraitFormat();
PdfPageFormat floorPlanFormat();

/// The report's page groups in their fixed order: title with general,
/// network, hardware and user data; devices; light groups; one page per
/// drawable floor; sensors; push buttons; scenes and scene groups;
/// schedules; twilight switches; comment and signatures.
std::vector<PdfPageGroup> protocolPageGroups(const ProtocolContext &context);

/// The logo in the top right corner of every page, and the footer: the
/// disclaimer on the first page, the version line and "page / pages".
class ProtocolPageDecoration final : public PdfPageDecoration
{
public:
    ProtocolPageDecoration(const PdfFonts &fonts, QSizeF logoPixels, QString versionLine,
                           QString disclaimer);

    /// The logo's size in points: within 150 by 75, proportions kept.
    QSizeF logoSize() const { return m_logo; }

    double headerHeight(const PdfPageFormat &format) const override;
    double footerHeight(const PdfPageFormat &format, int pageNumber) const override;
    void paint(PdfCanvas &canvas, const PdfPageFormat &format, int pageNumber,
               int pageCount) const override;

private:
    QStringList footerLines(int pageNumber, int pageCount) const;

    const PdfFonts &m_fonts;
    QSizeF m_logo;
    QString m_versionLine;
    QString m_disclaimer;
};

} // namespace orbilume::infrastructure
