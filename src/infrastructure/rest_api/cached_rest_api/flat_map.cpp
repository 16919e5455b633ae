/*
 * Looks up paths in the flat map; the required lookup builds on the optional one, so both treat a
 * value that is not a JSON object as missing.
 */
#include "flat_map.h"

namespace orbilume::infrastructure {

Json requiredEntry(const ShowChildrenMap &map, const QString &path)
{
    std::optional<Json> entry = optionalEntry(map, path);
    if (!entry) {
        throw dto::JsonTypeError("The configuration holds no object under \"" + path.toStdString()
                                 + "\"");
    }
    return std::move(*entry);
}

std::optional<Json> optionalEntry(const ShowChildrenMap &map, const QString &path)
{
    std::optional<Json> entry = map.find(path);
    // An array, a number or a JSON null under the path counts as no entry.
    if (entry && !entry->is_object()) {
        return std::nullopt;
    }
    return entry;
}

} // namespace orbilume::infrastructure
