/*
 * Converts weekdays and sun events to and from numbers or text. The weekday conversions rest on
 * the order of the enumerators, whose position indexes the name table and, plus one, gives the day
 * number.
 */
#include "weekday.h"

#include <array>

namespace orbilume::domain {

namespace {
constexpr std::array kDayNames{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
constexpr int kDaysPerWeek = 7;
} // namespace

QString toString(Weekday day)
{
    return QStringLiteral("Weekday.") + QLatin1String(kDayNames.at(std::size_t(day)));
}

int dayNumber(Weekday day)
{
    return int(day) + 1;
}

std::optional<Weekday> weekdayFromIndex(int number)
{
    // Checked before the cast, so 1 gives mon and 7 gives sun, while 0 and 8 give nothing.
    if (number < 1 || number > kDaysPerWeek) {
        return std::nullopt;
    }
    return Weekday(number - 1);
}

QString toString(AstroEventType type)
{
    return QStringLiteral("AstroEventType.") + toJsonText(type);
}

QString toJsonText(AstroEventType type)
{
    return type == AstroEventType::sunrise ? QStringLiteral("sunrise") : QStringLiteral("sunset");
}

std::optional<AstroEventType> astroEventTypeFromJsonText(const QString &text)
{
    // The match is exact and case-sensitive: "Sunrise" gives no value.
    if (text == QLatin1String("sunrise")) {
        return AstroEventType::sunrise;
    }
    if (text == QLatin1String("sunset")) {
        return AstroEventType::sunset;
    }
    return std::nullopt;
}

} // namespace orbilume::domain
