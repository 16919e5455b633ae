#pragma once

#include <QString>

namespace orbilume::presentation {

/// The kit's typeface. Inter (weights 400, 500 and 600) is installed by the
/// system's package manager (fonts-inter) and added to the application's font
/// database at the first use; where it is missing, the platform's sans-serif
/// font stands in.
class QvFonts
{
public:
    /// The family every text style uses: "Inter", or the fallback's family.
    static QString family();
    /// The platform's fixed-width family (DejaVu Sans Mono on Debian).
    static QString fixedFamily();

    /// The folders searched for the Inter files, in order.
    static QStringList searchFolders();
};

} // namespace orbilume::presentation
