/*
 * Changes one stored schedule by passing handleUpdate its id and a function that derives the
 * wanted schedule from the stored one, so an edit builds on the stored state and keeps the fields
 * it does not name.
 */
#include "schedule_repository.h"

namespace orbilume::domain {

QCoro::Task<Schedule> ScheduleRepository::updateEntry(QString scheduleId, ScheduleEntry oldEntry,
                                                      std::optional<ScheduleEntry> newEntry)
{
    auto updating =
        handleUpdate(std::move(scheduleId), [oldEntry, newEntry](const Schedule &stored) {
            core::OrderedSet<ScheduleEntry> entries = stored.entries();
            // Removal comes first: in the other order, equal old and new entries would leave the
            // schedule without either.
            entries.remove(oldEntry);
            if (newEntry) {
                entries.insert(*newEntry);
            }
            return stored.copyWith(std::nullopt, std::nullopt, std::move(entries));
        });
    Schedule written = co_await updating;
    co_return written;
}

QCoro::Task<Schedule> ScheduleRepository::activateSchedule(QString scheduleId, bool active)
{
    auto updating = handleUpdate(std::move(scheduleId), [active](const Schedule &stored) {
        return stored.copyWith(std::nullopt, active);
    });
    Schedule written = co_await updating;
    co_return written;
}

} // namespace orbilume::domain
