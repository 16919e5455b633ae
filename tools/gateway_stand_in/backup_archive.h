#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

namespace orbilume::tools {

/// The stand-in's backup archives: a gzip-compressed tar archive holding the
/// site (resource path to document) as "site.json".
QByteArray packSite(const nlohmann::ordered_json &site);
/// The site of an archive made by `packSite`; nothing for anything else.
std::optional<nlohmann::ordered_json> unpackSite(const QByteArray &archive);

} // namespace orbilume::tools
