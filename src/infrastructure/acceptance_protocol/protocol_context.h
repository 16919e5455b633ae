#pragma once

#include "pdf_canvas.h"

#include "domain/documents/acceptance_protocol_data.h"
#include "domain/documents/acceptance_protocol_meta_data.h"
#include "domain/light_management/brightness.h"

namespace orbilume::l10n {
class AppLocalizations;
}

namespace orbilume::infrastructure {

class PdfFonts;

/// The five text styles of the report's portrait pages.
struct ProtocolStyles
{
    PdfTextStyle title{PdfFont::semibold, 16.0};
    PdfTextStyle heading{PdfFont::semibold, 14.0};
    PdfTextStyle columnTitle{PdfFont::semibold, 12.0};
    PdfTextStyle tableText{PdfFont::regular, 11.0};
    /// Every text that names no style.
    PdfTextStyle body{PdfFont::regular, 12.0};
};

/// What the sections of one report read: the collected data, the user's
/// entries, the texts of the current language and the report's frame.
struct ProtocolContext
{
    const domain::AcceptanceProtocolData &data;
    const domain::AcceptanceProtocolMetaData &metaData;
    const l10n::AppLocalizations &texts;
    const PdfFonts &fonts;
    ProtocolStyles styles;
    /// Empty when the platform gives none.
    QString appVersion;
    QString versionString;
    QString signatureTimestamp;
    domain::BrightnessType brightnessType = domain::BrightnessType::perceivedBrightness;
};

} // namespace orbilume::infrastructure
