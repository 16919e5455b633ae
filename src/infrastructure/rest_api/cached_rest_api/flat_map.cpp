#include "flat_map.h"

namespace orbilume::infrastructure {

const Json &requiredEntry(const Json &map, const QString &path)
{
    const Json *entry = optionalEntry(map, path);
    if (!entry) {
        throw dto::JsonTypeError("The configuration holds no object under \"" + path.toStdString()
                                 + "\"");
    }
    return *entry;
}

const Json *optionalEntry(const Json &map, const QString &path)
{
    const auto entry = map.find(path.toStdString());
    return entry != map.end() && entry->is_object() ? &*entry : nullptr;
}

} // namespace orbilume::infrastructure
