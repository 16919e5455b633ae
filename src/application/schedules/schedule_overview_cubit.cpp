/*
 * Maintains the list of schedules with the scenes each one calls, along with the selection used
 * for deletion. A repository update only acts as a signal: its content is ignored and rebuild()
 * reads all schedules afresh. Rebuilds can overlap while they wait for scenes, so a counter lets
 * only the newest one publish. Selection methods change the state at once, whereas the writing
 * methods leave the list to the next rebuild.
 */
#include "schedule_overview_cubit.h"

#include "application/schedules/start_stop_scenes_announcement.h"
#include "application/utils/update_state.h"
#include "core/detach.h"
#include "core/event_bus.h"
#include "core/id_map_update.h"
#include "core/stream_listeners.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"

#include <algorithm>

namespace orbilume::application {

core::OrderedSet<QString>
ScheduleOverviewState::getSceneNamesOfSchedule(const QString &scheduleId) const
{
    // Names form a set, so two scenes that are both called Evening give one name.
    core::OrderedSet<QString> names;
    if (const auto *scenes = scheduleIdScenesMap.find(scheduleId)) {
        for (const domain::LightScene &scene : *scenes) {
            names.insert(scene.name().text());
        }
    }
    return names;
}

ScheduleOverviewCubit::ScheduleOverviewCubit(
    std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
    std::shared_ptr<domain::LightSceneRepository> sceneRepository,
    std::shared_ptr<core::EventBus> eventBus)
    : core::StateHolder<ScheduleOverviewState>({})
    , m_scheduleRepository(std::move(scheduleRepository))
    , m_sceneRepository(std::move(sceneRepository))
    , m_eventBus(std::move(eventBus))
{
    core::listenToStream<core::IdMapUpdate<domain::Schedule>>(
        listeners(), m_scheduleRepository->stream(),
        [this](const core::IdMapUpdate<domain::Schedule> &) {
            core::detach(rebuild(), QStringLiteral("schedule list"));
        });
    core::detach(rebuild(), QStringLiteral("schedule list"));
}

QCoro::Task<> ScheduleOverviewCubit::rebuild()
{
    auto alive = lifetime().token();
    // With rebuild 1 still waiting, an update starts rebuild 2 and sets the counter to 2; when 1
    // resumes, 1 differs from 2 and its result is dropped. The number has to be taken before the
    // wait.
    const quint64 number = ++m_rebuilds;
    std::vector<domain::Schedule> schedules = m_scheduleRepository->values();
    std::sort(
        schedules.begin(), schedules.end(),
        [](const domain::Schedule &a, const domain::Schedule &b) { return a.compareTo(b) < 0; });
    // One read for all schedules: each read converts every scene against
    // every group, so one per schedule grew with the square of the site.
    core::OrderedSet<QString> allSceneIds;
    for (const domain::Schedule &schedule : schedules) {
        for (const domain::ScheduleEntry &entry : schedule.entries()) {
            allSceneIds.insert(entry.output.id);
        }
    }
    core::OrderedSet<domain::LightScene> found;
    // Without ids there is no wait, and the alive check is needed only after one.
    if (!allSceneIds.isEmpty()) {
        auto finding = m_sceneRepository->findByIds(std::move(allSceneIds));
        found = co_await finding;
        if (!alive) {
            co_return;
        }
    }
    core::OrderedMap<QString, core::OrderedSet<domain::LightScene>> scenes;
    // Splits the shared result up again by schedule. If the read found Morning, Noon and Night and
    // a schedule's entries call Noon and Night, its set holds those two. Ids with no scene found
    // are skipped, and a schedule without scenes gets an empty set.
    for (const domain::Schedule &schedule : schedules) {
        core::OrderedSet<QString> sceneIds;
        for (const domain::ScheduleEntry &entry : schedule.entries()) {
            sceneIds.insert(entry.output.id);
        }
        core::OrderedSet<domain::LightScene> called;
        for (const domain::LightScene &scene : found) {
            if (sceneIds.contains(scene.id())) {
                called.insert(scene);
            }
        }
        scenes.set(schedule.id(), std::move(called));
    }
    if (number != m_rebuilds) {
        co_return;
    }
    // Copied only now, so a selection changed during the scene lookup is kept.
    ScheduleOverviewState next = state();
    next.schedules = std::move(schedules);
    next.scheduleIdScenesMap = std::move(scenes);
    emit(std::move(next));
}

QCoro::Task<> ScheduleOverviewCubit::createSchedule(QString name)
{
    // The repositories and the bus live in the session scope, which
    // outlives the page's holder: they are held here, not reached through it.
    auto scheduleRepository = m_scheduleRepository;
    auto sceneRepository = m_sceneRepository;
    auto bus = m_eventBus;
    auto creating = scheduleRepository->createByName(std::move(name));
    const domain::Schedule created = co_await creating;
    auto announcing =
        announceStartStopScenes(scheduleRepository, sceneRepository, bus, created.id());
    co_await announcing;
}

QCoro::Task<> ScheduleOverviewCubit::deleteSelectedSchedules()
{
    auto alive = lifetime().token();
    auto scheduleRepository = m_scheduleRepository;
    auto bus = m_eventBus;
    // A copy, because the selection may change while the deletions wait. The first failed deletion
    // ends the call, with the later schedules untouched and the selection still on.
    const core::OrderedSet<domain::Schedule> selected = state().selectedSchedules;
    for (const domain::Schedule &schedule : selected) {
        auto deleting = scheduleRepository->delete_(schedule.id());
        co_await deleting;
    }
    // The state is touched only if the holder still exists; the event goes out either way, through
    // the bus held by this frame.
    if (alive) {
        disableSelection();
    }
    bus->fire(UpdateFinished<domain::LightScene>::allDataAffected());
}

QCoro::Task<> ScheduleOverviewCubit::toggleSchedule(QString scheduleId, bool active)
{
    auto scheduleRepository = m_scheduleRepository;
    auto activating = scheduleRepository->activateSchedule(std::move(scheduleId), active);
    co_await activating;
}

void ScheduleOverviewCubit::selectSchedule(const domain::Schedule &schedule)
{
    ScheduleOverviewState next = state();
    if (next.selectedSchedules.contains(schedule)) {
        next.selectedSchedules.remove(schedule);
    } else {
        next.selectedSchedules.insert(schedule);
    }
    next.isSelectionActive = !next.selectedSchedules.isEmpty();
    emit(std::move(next));
}

void ScheduleOverviewCubit::clearSelection()
{
    ScheduleOverviewState next = state();
    next.selectedSchedules = {};
    emit(std::move(next));
}

void ScheduleOverviewCubit::disableSelection()
{
    ScheduleOverviewState next = state();
    next.selectedSchedules = {};
    next.isSelectionActive = false;
    emit(std::move(next));
}

} // namespace orbilume::application
