#pragma once

#include <QString>

namespace orbilume::domain {

/// Natural-order comparison of two texts: runs of ASCII digits compare by
/// their numeric value ("Room 9" before "Room 10"), everything else by UTF-16
/// code unit. Numbers of equal value with different leading zeros order the
/// one with fewer zeros first, so that only equal texts compare as 0.
/// Deliberately independent of the system locale and ICU build.
/// Returns a negative number, zero or a positive number.
int naturalCompare(const QString &a, const QString &b);

} // namespace orbilume::domain
