#pragma once

#include "domain/orbilume_system/firmware_version.h"
#include "infrastructure/files/asset_bundle.h"

#include <QStringList>

#include <nlohmann/json_fwd.hpp>

namespace orbilume::infrastructure {

/// The Wi-Fi firmware delivered among the program's assets: the files below
/// "assets/firmware/wifi/orbilume" and its JSON description, whose
/// "update_version" names the version. A program built without firmware
/// has no description, and every operation that needs one throws.
class AssetFirmwareFilesHelper
{
public:
    explicit AssetFirmwareFilesHelper(AssetBundle assets = AssetBundle());

    const AssetBundle &assets() const { return m_assets; }
    /// The firmware asset paths, in manifest order.
    QStringList getFirmwareFilePathsFromAssets() const;
    /// The first JSON asset below "assets/firmware/wifi"; throws without one.
    QString getWifiFirmwareJsonAssetPath() const;
    nlohmann::ordered_json loadFirmwareJson(const QString &path) const;
    domain::FirmwareVersion getWifiFirmwareVersion() const;

private:
    AssetBundle m_assets;
};

} // namespace orbilume::infrastructure
