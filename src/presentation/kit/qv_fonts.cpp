/*
 * Finds the font families for the kit and remembers each after its first request. Loading goes
 * through QFontDatabase, so a QGuiApplication must exist before family() or fixedFamily() is
 * called.
 */
#include "presentation/kit/qv_fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace orbilume::presentation {

namespace {

const QString kInter = QStringLiteral("Inter");

QString loadFamily()
{
    // An Inter the system already offers is used as it is, without adding the files a second time.
    if (QFontDatabase::families().contains(kInter)) {
        return kInter;
    }
    const QStringList files = {QStringLiteral("Inter-Regular"), QStringLiteral("Inter-Medium"),
                               QStringLiteral("Inter-SemiBold")};
    bool loaded = false;
    for (const QString &folder : QvFonts::searchFolders()) {
        for (const QString &file : files) {
            for (const QString &suffix : {QStringLiteral(".otf"), QStringLiteral(".ttf")}) {
                const QString path = QDir(folder).filePath(file + suffix);
                if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) {
                    loaded = true;
                }
            }
        }
        // The first folder that yields at least one usable file ends the search, so files of two
        // installations are not mixed.
        if (loaded) {
            break;
        }
    }
    // Asked again because a file can load and still register under another family name.
    if (QFontDatabase::families().contains(kInter)) {
        return kInter;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

QString QvFonts::family()
{
    // Runs loadFamily() once; a font installed later is not noticed until the program restarts.
    static const QString family = loadFamily();
    return family;
}

QString QvFonts::fixedFamily()
{
    static const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return family;
}

QStringList QvFonts::searchFolders()
{
    return {QStringLiteral("/usr/share/fonts/opentype/inter"),
            QStringLiteral("/usr/share/fonts/truetype/inter"),
            QStringLiteral("/usr/local/share/fonts/inter")};
}

} // namespace orbilume::presentation
