/*
 * Finds the delivered Wi-Fi firmware by filtering the manifest's paths and reads its version from
 * the JSON description. getWifiFirmwareVersion chains the steps: look up the description's path,
 * load it, parse "update_version". Nothing is cached, so each lookup reads the manifest again.
 */
#include "asset_firmware_files_helper.h"

#include "firmware_version_parser.h"

#include "core/qv_logger.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

AssetFirmwareFilesHelper::AssetFirmwareFilesHelper(AssetBundle assets)
    : m_assets(std::move(assets))
{}

QStringList AssetFirmwareFilesHelper::getFirmwareFilePathsFromAssets() const
{
    QStringList firmware;
    for (const QString &path : m_assets.paths()) {
        // The prefix has no closing "/", so it also takes files whose own name begins with
        // "orbilume". A repeated path is kept once, at its first place.
        if (path.startsWith(u"assets/firmware/wifi/orbilume"_s) && !firmware.contains(path)) {
            firmware.append(path);
        }
    }
    return firmware;
}

QString AssetFirmwareFilesHelper::getWifiFirmwareJsonAssetPath() const
{
    for (const QString &path : m_assets.paths()) {
        // A shorter prefix than for the firmware files: the description may lie outside
        // "orbilume".
        if (path.startsWith(u"assets/firmware/wifi"_s) && path.endsWith(u".json"_s)) {
            return path;
        }
    }
    throw std::runtime_error("The program carries no Wi-Fi firmware description");
}

nlohmann::ordered_json AssetFirmwareFilesHelper::loadFirmwareJson(const QString &path) const
{
    core::QvLogger::instance().logData(u"Firmware update JSON: "_s + path, core::LogLevel::verbose,
                                       u"firmware download"_s);
    return m_assets.loadJson(path);
}

domain::FirmwareVersion AssetFirmwareFilesHelper::getWifiFirmwareVersion() const
{
    const nlohmann::ordered_json json = loadFirmwareJson(getWifiFirmwareJsonAssetPath());
    const auto version = json.find("update_version");
    // A missing or non-string "update_version" becomes empty text instead of a JSON exception, and
    // the parser decides what that means.
    const QString text = version != json.end() && version->is_string()
                             ? QString::fromStdString(version->get<std::string>())
                             : QString();
    return FirmwareVersionParser::fromFirmwareStrings(domain::FirmwareEdition::wifi, text);
}

} // namespace orbilume::infrastructure
