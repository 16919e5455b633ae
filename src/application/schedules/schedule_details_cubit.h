#pragma once

#include "core/factory_params.h"
#include "core/ordered_set.h"
#include "core/state_holder.h"
#include "domain/schedules/schedule.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::domain {
class LightSceneRepository;
class ScheduleRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// One schedule on its details page and its events.
struct ScheduleDetailsState
{
    domain::Schedule schedule;
    core::OrderedSet<domain::ScheduleEntry> entries;

    bool operator==(const ScheduleDetailsState &) const = default;
};

/// Follows one schedule of the repository; renames and deletes it and
/// removes single events.
class ScheduleDetailsCubit : public core::StateHolder<ScheduleDetailsState>
{
public:
    using FactoryParams = core::FactoryParams<domain::Schedule>;

    ScheduleDetailsCubit(std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
                         std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                         std::shared_ptr<core::EventBus> eventBus, domain::Schedule schedule);

    /// Shows the new name at once and writes it with the schedule's start
    /// and stop scenes. A refused write shows the stored name again and
    /// fails the call, so that the page reports it and keeps the user's
    /// text for another try.
    QCoro::Task<> renameSchedule(QString name);
    /// Deletes the schedule and announces that every scene may have changed.
    QCoro::Task<> deleteSchedule();
    /// Removes the event; the state follows the repository. The call ends
    /// with the write, so that a failure reaches the page.
    QCoro::Task<> removeEntry(domain::ScheduleEntry entry);

private:
    std::shared_ptr<domain::ScheduleRepository> m_scheduleRepository;
    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
    std::shared_ptr<core::EventBus> m_eventBus;
};

} // namespace orbilume::application
