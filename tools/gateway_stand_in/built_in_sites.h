#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace orbilume::tools {

/// A site compiled into the library from sites/NAME.json: a JSON object from
/// resource path to document. An empty object when there is no such site.
nlohmann::ordered_json builtInSite(const QString &name);

} // namespace orbilume::tools
