#include "flat_map.h"

namespace orbilume::infrastructure {

const Json &requiredEntry(const ShowChildrenMap &map, const QString &path)
{
    const Json *entry = optionalEntry(map, path);
    if (!entry) {
        throw dto::JsonTypeError("The configuration holds no object under \"" + path.toStdString()
                                 + "\"");
    }
    return *entry;
}

const Json *optionalEntry(const ShowChildrenMap &map, const QString &path)
{
    const Json *entry = map.find(path);
    return entry && entry->is_object() ? entry : nullptr;
}

} // namespace orbilume::infrastructure
