#pragma once

// The eventing of the sequencer task modules: when a sequencer fires, and the
// body with which a schedule's events and scenes are rewritten.

#include "dto_support.h"

namespace orbilume::infrastructure::dto {

/// The iteration counter of an eventing.
class Iterations
{
#define ORBILUME_ITERATIONS_FIELDS(X)                                                              \
    X(qint64, count, "count", Default, -1)                                                         \
    X(qint64, maximum, "maximum", Default, -1)
    ORBILUME_DTO(Iterations, "Iterations", ORBILUME_ITERATIONS_FIELDS)
#undef ORBILUME_ITERATIONS_FIELDS
};

/// A time of day of an astronomical event's window.
class EventTime
{
#define ORBILUME_EVENT_TIME_FIELDS(X)                                                              \
    X(qint64, hour, "hour", Required)                                                              \
    X(qint64, minute, "minute", Required)
    ORBILUME_DTO(EventTime, "EventTime", ORBILUME_EVENT_TIME_FIELDS)
#undef ORBILUME_EVENT_TIME_FIELDS
};

/// One absolute part of an event (minute, hour, day); the value is decimal text.
class EventValueAbsolute
{
#define ORBILUME_EVENT_VALUE_ABSOLUTE_FIELDS(X)                                                    \
    X(QString, value, "value", Required)                                                           \
    X(std::optional<qint64>, minimum, "minimum", Optional)                                         \
    X(std::optional<qint64>, maximum, "maximum", Optional)
    ORBILUME_DTO(EventValueAbsolute, "EventValueAbsolute", ORBILUME_EVENT_VALUE_ABSOLUTE_FIELDS)
#undef ORBILUME_EVENT_VALUE_ABSOLUTE_FIELDS
};

/// A trigger at sunrise or sunset, shifted by `offset` minutes and kept
/// between the earliest time `min` and the latest time `max`.
class EventValueAstro
{
#define ORBILUME_EVENT_VALUE_ASTRO_FIELDS(X)                                                       \
    X(EventTime, max, "max", Required)                                                             \
    X(EventTime, min, "min", Required)                                                             \
    X(qint64, offset, "offset", Required)
    ORBILUME_DTO(EventValueAstro, "EventValueAstro", ORBILUME_EVENT_VALUE_ASTRO_FIELDS)
#undef ORBILUME_EVENT_VALUE_ASTRO_FIELDS
};

/// One trigger of a sequencer. Which fields are set makes it a time event
/// (hour and minute), a sunrise event or a sunset event.
class Event
{
#define ORBILUME_EVENT_FIELDS(X)                                                                   \
    X(std::optional<EventValueAbsolute>, minute, "minute", Optional)                               \
    X(std::optional<EventValueAbsolute>, hour, "hour", Optional)                                   \
    X(std::optional<EventValueAstro>, sunRise, "sunRise", Optional)                                \
    X(std::optional<EventValueAstro>, sunSet, "sunSet", Optional)                                  \
    X(std::optional<EventValueAbsolute>, dayOfWeek, "dayOfWeek", Optional)                         \
    X(std::optional<EventValueAbsolute>, dayOfYear, "dayOfYear", Optional)
    ORBILUME_DTO(Event, "Event", ORBILUME_EVENT_FIELDS)
#undef ORBILUME_EVENT_FIELDS

    // The schedule's events are sorted by weekday, then sunrise before
    // sunset, then time; each comparison gives -1, 0 or 1.

    /// By day of week; 0 when either day is missing or no decimal number.
    int compareWeekdayTo(const Event &other) const;
    /// -1 for a sunrise event against a sunset event, 1 the other way round,
    /// otherwise 0.
    int compareEventTypeTo(const Event &other) const;
    /// Two sunrise or two sunset events by offset, any other pair by clock
    /// time, where an astronomical event counts with its earliest time.
    int compareTimeTo(const Event &other) const;

private:
    bool isTimeEvent() const;
    bool isSunRiseEvent() const;
    bool isSunSetEvent() const;
    static qint64 getHourToCompare(const Event &event);
    static qint64 getMinuteToCompare(const Event &event);
};

/// The timing part of a sequencer's general parameters.
class Eventing
{
#define ORBILUME_EVENTING_FIELDS(X)                                                                \
    X(bool, eventingIterationsMaxReached, "eventingIterationsMaxReached", Default, false)          \
    X(QList<Event>, events, "events", Default)                                                     \
    X(Iterations, iterations, "iterations", Default)                                               \
    X(bool, relative, "relative", Default, false)                                                  \
    X(std::optional<bool>, zzDbgTimerIsActive, "zz_dbg_timer_isActive", Optional)                  \
    X(std::optional<qint64>, zzDbgTimerRemainingTime, "zz_dbg_timer_remainingTime", Optional)
    ORBILUME_DTO(Eventing, "Eventing", ORBILUME_EVENTING_FIELDS)
#undef ORBILUME_EVENTING_FIELDS
};

/// A scene's resource path in a schedule update.
class UrlParam
{
#define ORBILUME_URL_PARAM_FIELDS(X) X(QString, url, "url", Required)
    ORBILUME_DTO_BODY(UrlParam, "UrlParam", ORBILUME_URL_PARAM_FIELDS)
#undef ORBILUME_URL_PARAM_FIELDS

    explicit UrlParam(QString url)
        : UrlParam(Init{.url = std::move(url)})
    {}
};

class EventingUpdate
{
#define ORBILUME_EVENTING_UPDATE_FIELDS(X) X(QList<Event>, events, "events", Required)
    ORBILUME_DTO_BODY(EventingUpdate, "EventingUpdate", ORBILUME_EVENTING_UPDATE_FIELDS)
#undef ORBILUME_EVENTING_UPDATE_FIELDS
};

class SceneSequencerUpdateGeneralParameters
{
#define ORBILUME_SCENE_SEQUENCER_UPDATE_GENERAL_PARAMETERS_FIELDS(X)                               \
    X(EventingUpdate, eventing, "eventing", Required)
    ORBILUME_DTO_BODY(SceneSequencerUpdateGeneralParameters,
                      "SceneSequencerUpdateGeneralParameters",
                      ORBILUME_SCENE_SEQUENCER_UPDATE_GENERAL_PARAMETERS_FIELDS)
#undef ORBILUME_SCENE_SEQUENCER_UPDATE_GENERAL_PARAMETERS_FIELDS
};

/// The body that rewrites a schedule: its events and, per event, the scene
/// it calls.
class SceneSequencerUpdateDto
{
#define ORBILUME_SCENE_SEQUENCER_UPDATE_FIELDS(X)                                                  \
    X(SceneSequencerUpdateGeneralParameters, generalParameters, "generalParameters", Required)     \
    X(QList<UrlParam>, sceneSequence, "sceneSequence", Required)
    ORBILUME_DTO_BODY(SceneSequencerUpdateDto, "SceneSequencerUpdateDto._",
                      ORBILUME_SCENE_SEQUENCER_UPDATE_FIELDS)
#undef ORBILUME_SCENE_SEQUENCER_UPDATE_FIELDS

    /// The events in their order and one scene path per event.
    static SceneSequencerUpdateDto create(const QList<Event> &events,
                                          const QList<QString> &scenePaths);
};

} // namespace orbilume::infrastructure::dto
