#pragma once

#include "pdf_document_canvas.h"
#include "pdf_fonts.h"

#include <QString>

#include <stdexcept>

namespace orbilume::infrastructure {

/// Where the report's fonts and pictures are read from.
struct ProtocolAssetPaths
{
    QString regularFont;
    QString semiboldFont;
    /// The face of the floor-plan pages: Liberation Sans, which has the
    /// metrics of the standard PDF font Helvetica.
    QString helveticaFont;
    /// A JPEG.
    QString logo;
    /// SVG documents.
    QString sensorIcon;
    QString buttonIcon;

    /// The program's own fonts, logo and icons, built into it, so that a
    /// report is made also where no font package is installed.
    static ProtocolAssetPaths programAssets();
};

/// An asset could not be read.
class ProtocolAssetError : public std::runtime_error
{
public:
    explicit ProtocolAssetError(const QString &path);
};

/// The assets of one document, read anew for it: the three fonts added to
/// the font database for as long as this lives (the layout measures with
/// them), the files of the two embedded ones, and the pictures.
class ProtocolAssets
{
public:
    /// Throws `ProtocolAssetError` for an asset that cannot be read.
    explicit ProtocolAssets(const ProtocolAssetPaths &paths);
    ~ProtocolAssets();
    ProtocolAssets(const ProtocolAssets &) = delete;
    ProtocolAssets &operator=(const ProtocolAssets &) = delete;

    const PdfFonts::Families &families() const { return m_families; }
    const PdfFontFiles &fontFiles() const { return m_fontFiles; }
    const PdfImages &images() const { return m_images; }

private:
    QString addFont(const QString &path, QByteArray *file = nullptr);
    void release();

    std::vector<int> m_fontIds;
    PdfFonts::Families m_families;
    PdfFontFiles m_fontFiles;
    PdfImages m_images;
};

} // namespace orbilume::infrastructure
