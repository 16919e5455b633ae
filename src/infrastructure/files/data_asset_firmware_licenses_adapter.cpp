/*
 * Copies the first asset that matches the licence archive's name into the user's folder and
 * returns the path written. A missing asset and a failed write both end in an exception, so a
 * returned path names a committed file.
 */
#include "data_asset_firmware_licenses_adapter.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

DataAssetFirmwareLicensesAdapter::DataAssetFirmwareLicensesAdapter(AssetBundle assets,
                                                                   QString folder)
    : m_assets(std::move(assets))
    , m_folder(folder.isEmpty()
                   ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                   : std::move(folder))
{}

QCoro::Task<QString> DataAssetFirmwareLicensesAdapter::getFirmwareLicensesFile()
{
    for (const QString &path : m_assets.paths()) {
        if (!path.endsWith(u"Firmware_Licenses.zip"_s)) {
            continue;
        }
        const QByteArray bytes = m_assets.load(path);
        // Part -1 is the last one, so the archive lands directly in the folder, without its asset
        // folders.
        const QString target = QDir(m_folder).filePath(path.section(u'/', -1));
        // Written beside and then renamed: a failed write leaves the
        // previous file whole.
        QSaveFile file(target);
        // The order counts: the folder must exist before the file opens in it, and only commit()
        // replaces the target.
        if (!QDir().mkpath(m_folder) || !file.open(QIODevice::WriteOnly)
            || file.write(bytes) != bytes.size() || !file.commit()) {
            throw std::runtime_error("The licence archive cannot be written");
        }
        co_return target;
    }
    throw std::runtime_error("The program carries no licence archive");
}

} // namespace orbilume::infrastructure
