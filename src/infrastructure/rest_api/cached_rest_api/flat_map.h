#pragma once

#include "infrastructure/rest_api/rest_api/show_children_map.h"

#include <QString>

namespace orbilume::infrastructure {

/// The object under `path` in the flat show-children map; throws
/// `dto::JsonTypeError` when there is none.
Json requiredEntry(const ShowChildrenMap &map, const QString &path);
/// The object under `path`, or nothing.
std::optional<Json> optionalEntry(const ShowChildrenMap &map, const QString &path);

} // namespace orbilume::infrastructure
