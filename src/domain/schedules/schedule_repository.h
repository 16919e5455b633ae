#pragma once

#include "schedule.h"

#include "domain/repositories/reactive_repository.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace orbilume::domain {

/// The schedules of the gateway (scene sequencers with their own start and
/// stop scenes), implemented over the task-module and scene APIs.
class ScheduleRepository : public ReactiveRepository<Schedule>
{
public:
    /// Creates an empty schedule (with its start and stop scenes) and
    /// answers it.
    virtual QCoro::Task<Schedule> createByName(QString name) = 0;
    /// The ids of the schedule's own start and stop scenes; empty when the
    /// id is no schedule.
    virtual QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) = 0;

    /// Replaces `oldEntry` by `newEntry` (adds it when `oldEntry` is not in
    /// the schedule), or deletes `oldEntry` when no new entry is given.
    /// Nothing is written when the schedule stays the same; an id that is
    /// not stored fails with `DomainErrorException(unknown)`.
    QCoro::Task<Schedule> updateEntry(QString scheduleId, ScheduleEntry oldEntry,
                                      std::optional<ScheduleEntry> newEntry = std::nullopt);
    /// Switches the schedule on or off; the same rules as `updateEntry`.
    QCoro::Task<Schedule> activateSchedule(QString scheduleId, bool active);
};

} // namespace orbilume::domain
