#include "asset_bundle.h"

#include "infrastructure/rest_api/rest_caller/json_object_parser.h"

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
    const nlohmann::ordered_json manifest = loadJson(u"AssetManifest.json"_s);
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
    // The program's own files, built in as resources (or a test's folder):
    // read through Qt's file layer, which the files of the user's disk are not.
    const QByteArray bytes = load(path);
    return parseJsonObject(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace orbilume::infrastructure
