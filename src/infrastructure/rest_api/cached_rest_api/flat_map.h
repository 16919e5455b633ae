#pragma once

#include "infrastructure/rest_api/rest_api/show_children_map.h"

#include <QString>

namespace orbilume::infrastructure {

/// The object under `path` in the flat show-children map; throws
/// `dto::JsonTypeError` when there is none.
const Json &requiredEntry(const ShowChildrenMap &map, const QString &path);
/// The object under `path`, or nothing.
const Json *optionalEntry(const ShowChildrenMap &map, const QString &path);

} // namespace orbilume::infrastructure
