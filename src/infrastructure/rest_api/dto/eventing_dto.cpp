/*
 * Orders the events of a schedule and builds the body that rewrites it. The comparisons first find
 * each event's kind from which of `hour`, `minute`, `sunRise` and `sunSet` are set, then reduce
 * both sides to integers for `compare`. Hour, minute and day are text and go through `decimal`, so
 * unreadable text ends as a tie or as 0 and not as an error. `create` does no sorting: it keeps
 * the caller's order, so sorting has to come first.
 */
#include "eventing_dto.h"

#include "dto_support_impl.h"

#include <QRegularExpression>

namespace orbilume::infrastructure::dto {

// The macro must match the header: types declared with ORBILUME_DTO take this form, those declared
// with ORBILUME_DTO_BODY take the _BODY form below.
ORBILUME_DTO_DEFINE(Iterations)
ORBILUME_DTO_DEFINE(EventTime)
ORBILUME_DTO_DEFINE(EventValueAbsolute)
ORBILUME_DTO_DEFINE(EventValueAstro)
ORBILUME_DTO_DEFINE(Event)
ORBILUME_DTO_DEFINE(Eventing)
ORBILUME_DTO_DEFINE_BODY(UrlParam)
ORBILUME_DTO_DEFINE_BODY(EventingUpdate)
ORBILUME_DTO_DEFINE_BODY(SceneSequencerUpdateGeneralParameters)
ORBILUME_DTO_DEFINE_BODY(SceneSequencerUpdateDto)

namespace {

/// A decimal integer with an optional sign; blanks around it are ignored.
std::optional<qint64> decimal(const std::optional<EventValueAbsolute> &part)
{
    if (!part) {
        return std::nullopt;
    }
    // Static, so the pattern is built once and reused. " +07 " passes and gives 7; "7.5" and the
    // empty text give no value.
    static const QRegularExpression pattern(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    const QString &text = part->value();
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    // The pattern does not limit the length, so 9223372036854775808, one above the qint64 maximum,
    // matches and is turned down only through `ok`.
    bool ok = false;
    const qint64 result = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(result) : std::nullopt;
}

// Compares instead of subtracting, since a difference of two qint64 values can overflow and need
// not fit an int.
int compare(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

// The three kinds exclude each other. An event with an hour but no minute, or with both `sunRise`
// and `sunSet`, is of no kind.
bool Event::isTimeEvent() const
{
    return minute() && hour() && !sunRise() && !sunSet();
}

bool Event::isSunRiseEvent() const
{
    return sunRise() && !minute() && !hour() && !sunSet();
}

bool Event::isSunSetEvent() const
{
    return sunSet() && !minute() && !hour() && !sunRise();
}

int Event::compareWeekdayTo(const Event &other) const
{
    const std::optional<qint64> day = decimal(dayOfWeek());
    if (!day) {
        return 0;
    }
    // The schedule repository gives every event a day; an event without a
    // readable one has no place in the week and ties with any other.
    const std::optional<qint64> otherDay = decimal(other.dayOfWeek());
    return otherDay ? compare(*day, *otherDay) : 0;
}

int Event::compareEventTypeTo(const Event &other) const
{
    if (isSunRiseEvent() && other.isSunSetEvent()) {
        return -1;
    }
    if (isSunSetEvent() && other.isSunRiseEvent()) {
        return 1;
    }
    return 0;
}

int Event::compareTimeTo(const Event &other) const
{
    // The kind checks also guarantee that the optionals read here hold a value. An offset of -30
    // sorts before 15; `min` and `max` play no part.
    if (isSunRiseEvent() && other.isSunRiseEvent()) {
        return compare(sunRise()->offset(), other.sunRise()->offset());
    }
    if (isSunSetEvent() && other.isSunSetEvent()) {
        return compare(sunSet()->offset(), other.sunSet()->offset());
    }
    // Minutes decide only when the hours tie: 6:30 against a sunrise event with earliest time 6:45
    // compares 6 with 6, then 30 with 45, and gives -1.
    const int byHour = compare(getHourToCompare(*this), getHourToCompare(other));
    return byHour != 0 ? byHour : compare(getMinuteToCompare(*this), getMinuteToCompare(other));
}

// A time value that is no decimal number counts as 0, like an event of no kind.
qint64 Event::getHourToCompare(const Event &event)
{
    if (event.isTimeEvent()) {
        return decimal(event.hour()).value_or(0);
    }
    if (event.isSunSetEvent()) {
        return event.sunSet()->min().hour();
    }
    if (event.isSunRiseEvent()) {
        return event.sunRise()->min().hour();
    }
    return 0;
}

// Tests the kinds just as `getHourToCompare` does, so that hour and minute come from the same
// source.
qint64 Event::getMinuteToCompare(const Event &event)
{
    if (event.isTimeEvent()) {
        return decimal(event.minute()).value_or(0);
    }
    if (event.isSunSetEvent()) {
        return event.sunSet()->min().minute();
    }
    if (event.isSunRiseEvent()) {
        return event.sunRise()->min().minute();
    }
    return 0;
}

SceneSequencerUpdateDto SceneSequencerUpdateDto::create(const QList<Event> &events,
                                                        const QList<QString> &scenePaths)
{
    QList<UrlParam> sceneSequence;
    sceneSequence.reserve(scenePaths.size());
    for (const QString &path : scenePaths) {
        sceneSequence.append(UrlParam(path));
    }
    // Designated initialisers have to follow the field order of the header's list. Scenes belong
    // to events by position, so the two lists must be equally long and in the same order.
    return SceneSequencerUpdateDto({.generalParameters = SceneSequencerUpdateGeneralParameters(
                                        {.eventing = EventingUpdate({.events = events})}),
                                    .sceneSequence = std::move(sceneSequence)});
}

} // namespace orbilume::infrastructure::dto
