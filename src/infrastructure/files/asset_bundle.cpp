#include "asset_bundle.h"

#include "file_handler.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

AssetBundle::AssetBundle(QString root)
    : m_root(root.isEmpty() ? u":/"_s : std::move(root))
{}

QString AssetBundle::fileOf(const QString &path) const
{
    return QDir(m_root).filePath(path);
}

QStringList AssetBundle::paths() const
{
    const nlohmann::ordered_json manifest = FileHandler().readMap(fileOf(u"AssetManifest.json"_s));
    QStringList paths;
    for (auto entry = manifest.begin(); entry != manifest.end(); ++entry) {
        paths.append(QString::fromStdString(entry.key()));
    }
    return paths;
}

QByteArray AssetBundle::load(const QString &path) const
{
    QFile file(fileOf(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("The asset " + path.toStdString() + " could not be read");
    }
    return file.readAll();
}

nlohmann::ordered_json AssetBundle::loadJson(const QString &path) const
{
    return FileHandler().readMap(fileOf(path));
}

} // namespace orbilume::infrastructure
