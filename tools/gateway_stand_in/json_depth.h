#pragma once

#include <QByteArray>

namespace orbilume::tools {

/// The deepest nesting of arrays and objects a request body may have: JSON
/// is copied recursively, so a hostile depth would overflow the stack.
inline constexpr int kMaxBodyDepth = 256;

/// Whether `text` nests arrays and objects deeper than `limit`; brackets
/// inside strings do not count. Works on any bytes, JSON or not.
bool nestsDeeperThan(const QByteArray &text, int limit = kMaxBodyDepth);

} // namespace orbilume::tools
