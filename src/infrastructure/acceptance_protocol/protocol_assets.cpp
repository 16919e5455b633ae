/*
 * Loads the report's fonts and pictures and checks that they can be parsed, so that a bad asset
 * raises an exception during construction. The fonts are registered in the application-wide font
 * database, and their ids are collected in `m_fontIds`. `release` takes them out again, both from
 * the destructor and when the constructor fails halfway.
 */
#include "protocol_assets.h"

#include <QFile>
#include <QFontDatabase>
#include <QSvgRenderer>

namespace orbilume::infrastructure {

namespace {

// Only the opening is checked here; whether the bytes are a usable font or picture is found out by
// the caller that parses them.
QByteArray readAsset(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ProtocolAssetError(path);
    }
    return file.readAll();
}

} // namespace

ProtocolAssetPaths ProtocolAssetPaths::programAssets()
{
    return ProtocolAssetPaths{
        .regularFont = QStringLiteral(":/assets/fonts/Inter-Regular.otf"),
        .semiboldFont = QStringLiteral(":/assets/fonts/Inter-SemiBold.otf"),
        .helveticaFont = QStringLiteral(":/assets/fonts/LiberationSans-Regular.ttf"),
        .logo = QStringLiteral(":/assets/images/quenta_logo_dark.jpeg"),
        .sensorIcon = QStringLiteral(":/assets/images/icons/sensor.svg"),
        .buttonIcon = QStringLiteral(":/assets/images/icons/button.svg"),
    };
}

ProtocolAssetError::ProtocolAssetError(const QString &path)
    : std::runtime_error("The report's asset " + path.toStdString() + " cannot be read")
{}

ProtocolAssets::ProtocolAssets(const ProtocolAssetPaths &paths)
{
    try {
        m_families.regular = addFont(paths.regularFont, &m_fontFiles.regular);
        m_families.semibold = addFont(paths.semiboldFont, &m_fontFiles.semibold);
        m_families.helvetica = addFont(paths.helveticaFont);
        if (!m_images.logo.loadFromData(readAsset(paths.logo), "JPEG")) {
            throw ProtocolAssetError(paths.logo);
        }
        for (const auto &[path, icon] : {std::pair{&paths.sensorIcon, &m_images.sensorIcon},
                                         std::pair{&paths.buttonIcon, &m_images.buttonIcon}}) {
            *icon = readAsset(*path);
            // This renderer serves only as a check and is dropped at once; the bytes are what is
            // kept, and the canvas builds its own renderer from them.
            if (!QSvgRenderer(*icon).isValid()) {
                throw ProtocolAssetError(*path);
            }
        }
    } catch (...) {
        // A destructor does not run for an object whose constructor throws, so fonts added before
        // the failure would stay registered without this call.
        release();
        throw;
    }
}

ProtocolAssets::~ProtocolAssets()
{
    release();
}

void ProtocolAssets::release()
{
    for (const int id : m_fontIds) {
        QFontDatabase::removeApplicationFont(id);
    }
    m_fontIds.clear();
}

QString ProtocolAssets::addFont(const QString &path, QByteArray *file)
{
    const QByteArray data = readAsset(path);
    const int id = QFontDatabase::addApplicationFontFromData(data);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        throw ProtocolAssetError(path);
    }
    m_fontIds.push_back(id);
    if (file) {
        *file = data;
    }
    // The family name comes from the font data, not from the path, so a replaced font file brings
    // its own name into the layout.
    return families.constFirst();
}

} // namespace orbilume::infrastructure
