#pragma once

#include "core/ordered_set.h"

#include <QString>

#include <optional>

namespace orbilume::domain {

/// The days of the week; each has the day number the gateway uses (1..7,
/// Monday first).
enum class Weekday
{
    mon,
    tue,
    wed,
    thu,
    fri,
    sat,
    sun,
};

using Weekdays = core::OrderedSet<Weekday>;

/// "Weekday.<member>".
QString toString(Weekday day);
/// 1 for Monday ... 7 for Sunday.
int dayNumber(Weekday day);
/// The weekday with that day number; nothing outside 1..7.
std::optional<Weekday> weekdayFromIndex(int number);

/// The astronomical events ("sunrise", "sunset" in JSON).
enum class AstroEventType
{
    sunrise,
    sunset,
};

/// "AstroEventType.<member>".
QString toString(AstroEventType type);
QString toJsonText(AstroEventType type);
std::optional<AstroEventType> astroEventTypeFromJsonText(const QString &text);

} // namespace orbilume::domain
