/*
 * Implements the schedule repository's request hooks on top of an in-memory map. Creations,
 * updates and deletions each end in updateMap, which is given the ids to drop and the schedules to
 * put in; requestReads leaves the map as it is.
 */
#pragma once

#include "domain/schedules/schedule_repository.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <vector>

namespace orbilume::test {

/// A schedule repository whose gateway stores at once and records every
/// batch of writes.
class FakeScheduleRepository : public domain::ScheduleRepository
{
public:
    void store(const std::vector<domain::Schedule> &schedules)
    {
        updateMap(std::vector<QString>(), schedules);
    }

    std::vector<domain::EntityChanges<domain::Schedule>> writes;
    /// Set: every write fails with it and stores nothing.
    std::exception_ptr writeError;

    QCoro::Task<domain::Schedule> createByName(QString name) override
    {
        // The id derives from the name: "Night" gets "schedule-Night", and a second schedule of
        // that name gets the same id.
        const domain::Schedule created(name, QStringLiteral("schedule-") + name, false, {});
        store({created});
        co_return created;
    }
    QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) override
    {
        Q_UNUSED(id);
        co_return {};
    }

protected:
    QCoro::Task<QString> requestCreate(domain::Schedule schedule) override
    {
        store({schedule});
        co_return schedule.id();
    }
    QCoro::Task<> requestReads(core::OrderedSet<QString> ids) override
    {
        Q_UNUSED(ids);
        co_return;
    }
    QCoro::Task<> requestUpdates(domain::EntityChanges<domain::Schedule> changes) override
    {
        // Of the request hooks only this one looks at writeError, and it throws before logging, so
        // a failed batch is not in `writes`.
        if (writeError) {
            std::rethrow_exception(writeError);
        }
        writes.push_back(changes);
        std::vector<domain::Schedule> changed;
        for (const auto &change : changes) {
            // The second half of a change is the schedule to store; the whole batch then goes in
            // with one updateMap call.
            changed.push_back(change.second);
        }
        store(changed);
        co_return;
    }
    QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) override
    {
        updateMap(ids, std::vector<domain::Schedule>());
        co_return;
    }
};

} // namespace orbilume::test
