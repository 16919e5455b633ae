#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

namespace orbilume::infrastructure {

/// The program's asset files. "AssetManifest.json" at the root names them
/// all: its keys are the asset paths ("assets/changelog/..."), each found
/// below the root (the program's resources, a folder in tests). Every
/// failure throws: a missing or unreadable manifest or asset.
class AssetBundle
{
public:
    /// `root` empty: the program's own resources.
    explicit AssetBundle(QString root = {});

    /// The asset paths, in manifest order.
    QStringList paths() const;
    QByteArray load(const QString &path) const;
    /// The asset's JSON object.
    nlohmann::ordered_json loadJson(const QString &path) const;

private:
    QString fileOf(const QString &path) const;

    QString m_root;
};

} // namespace orbilume::infrastructure
