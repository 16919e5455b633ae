/*
 * Keeps the page state of one schedule in step with the repository and carries out renaming,
 * deletion and entry removal. Repository updates replace the schedule and its entries together.
 * The write methods first copy the shared pointers they need into the coroutine, so their work can
 * finish even if the holder goes away during a wait.
 */
#include "schedule_details_cubit.h"

#include "application/schedules/start_stop_scenes_announcement.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/id_map_update_listeners.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"

namespace orbilume::application {

ScheduleDetailsCubit::ScheduleDetailsCubit(
    std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
    std::shared_ptr<domain::LightSceneRepository> sceneRepository,
    std::shared_ptr<core::EventBus> eventBus, domain::Schedule schedule)
    : core::StateHolder<ScheduleDetailsState>({schedule, {}})
    , m_scheduleRepository(std::move(scheduleRepository))
    , m_sceneRepository(std::move(sceneRepository))
    , m_eventBus(std::move(eventBus))
{
    core::listenToIdMapUpdate<domain::Schedule, domain::Schedule>(
        listeners(), *m_scheduleRepository,
        [this]() -> std::optional<QString> { return state().schedule.id(); },
        [this](const std::optional<domain::Schedule> &updated) {
            // A deleted schedule keeps its last state: the page leaves.
            if (updated) {
                emit({*updated, updated->entries()});
            }
        },
        [](const std::optional<domain::Schedule> &value) { return value; });
    emit({schedule, schedule.entries()});
}

QCoro::Task<> ScheduleDetailsCubit::renameSchedule(QString name)
{
    auto scheduleRepository = m_scheduleRepository;
    auto sceneRepository = m_sceneRepository;
    auto bus = m_eventBus;
    const domain::Schedule renamed = state().schedule.copyWith(name);
    // A refused write keeps the new name on show until the repository next
    // reports the schedule; the caller hears of the refusal.
    emit({renamed, state().entries});
    auto updating = scheduleRepository->update(renamed);
    const domain::Schedule stored = co_await updating;
    // Runs after the write and takes the id from the stored result; a failed update throws at the
    // co_await above, so nothing is announced.
    auto announcing =
        announceStartStopScenes(scheduleRepository, sceneRepository, bus, stored.id());
    co_await announcing;
}

QCoro::Task<> ScheduleDetailsCubit::deleteSchedule()
{
    auto scheduleRepository = m_scheduleRepository;
    auto bus = m_eventBus;
    auto deleting = scheduleRepository->delete_(state().schedule.id());
    co_await deleting;
    // Fired only once the deletion has succeeded, with all scenes as its scope because no list of
    // affected ones is gathered.
    bus->fire(UpdateFinished<domain::LightScene>::allDataAffected());
}

QCoro::Task<> ScheduleDetailsCubit::removeEntry(domain::ScheduleEntry entry)
{
    auto scheduleRepository = m_scheduleRepository;
    // Given no new entry, updateEntry() removes this one; the event editor passes an old and a new
    // entry to replace it.
    auto removing = scheduleRepository->updateEntry(state().schedule.id(), std::move(entry));
    co_await removing;
}

} // namespace orbilume::application
