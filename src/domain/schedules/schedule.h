#pragma once

#include "schedule_event.h"

#include "core/ordered_set.h"

#include <QString>

namespace orbilume::domain {

/// What a schedule entry calls: one scene or one scene group.
struct ScheduleOutput
{
    enum class Kind
    {
        singleScene,
        sceneGroup,
    };

    Kind kind = Kind::singleScene;
    /// The gateway id of the scene or scene group.
    QString id;
    QString name;

    static ScheduleOutput singleScene(QString id, QString name)
    {
        return {Kind::singleScene, std::move(id), std::move(name)};
    }
    static ScheduleOutput sceneGroup(QString id, QString name)
    {
        return {Kind::sceneGroup, std::move(id), std::move(name)};
    }

    QString toString() const;
    bool operator==(const ScheduleOutput &) const = default;
};

size_t qHash(const ScheduleOutput &output, size_t seed = 0);

/// One event of a schedule and the output it calls.
struct ScheduleEntry
{
    ScheduleEvent event;
    ScheduleOutput output;

    /// Both astronomical with the same type and limits (offset and weekdays
    /// not compared), or both absolute at the same hour and minute (weekdays
    /// not compared). The repository merges the gateway's per-weekday events
    /// by this rule.
    bool hasSameTimeEvent(const ScheduleEvent &other) const;
    /// Whether this astronomical entry may fire at `time` on one of the
    /// weekdays: `minTime` <= time <= `maxTime`. Always false for an absolute
    /// entry and for no time.
    bool isTimeWithinRange(const std::optional<Time> &time, const Weekdays &weekdays) const;

    QString toString() const;
    bool operator==(const ScheduleEntry &) const = default;
};

/// Declared before any set of entries is made, so that such sets are hashed.
size_t qHash(const ScheduleEntry &entry, size_t seed = 0);

/// A time schedule: a scene sequencer on the gateway that calls scenes at
/// its entries' events while it is active.
class Schedule
{
public:
    Schedule(QString name, QString id, bool active, core::OrderedSet<ScheduleEntry> entries);

    const QString &name() const { return m_name; }
    const QString &id() const { return m_id; }
    bool active() const { return m_active; }
    const core::OrderedSet<ScheduleEntry> &entries() const { return m_entries; }

    /// By name (case-sensitive text order), then by id: negative, 0 or positive.
    int compareTo(const Schedule &other) const;

    Schedule copyWith(std::optional<QString> name = std::nullopt,
                      std::optional<bool> active = std::nullopt,
                      std::optional<core::OrderedSet<ScheduleEntry>> entries = std::nullopt) const;

    QString toString() const;
    bool operator==(const Schedule &) const = default;

private:
    QString m_name;
    QString m_id;
    bool m_active;
    core::OrderedSet<ScheduleEntry> m_entries;
};

size_t qHash(const Schedule &schedule, size_t seed = 0);

} // namespace orbilume::domain
