/*
 * Reports the start and stop scenes of one schedule or threshold switch on the event bus. The
 * overloads differ only in the owner's repository type and share one template, which reads the
 * scene ids, loads those scenes and fires them as finished updates.
 */
#include "start_stop_scenes_announcement.h"

#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

namespace orbilume::application {

namespace {

/// Both owners answer their scene ids the same way; the repositories and the
/// bus live in the session scope and are held by the frame.
template<typename Owners>
QCoro::Task<> announce(std::shared_ptr<Owners> owners,
                       std::shared_ptr<domain::LightSceneRepository> scenes,
                       std::shared_ptr<core::EventBus> bus, QString ownerId)
{
    auto reading = owners->getStartStopSceneIds(std::move(ownerId));
    core::OrderedSet<QString> ids = co_await reading;
    auto finding = scenes->findByIds(std::move(ids));
    const core::OrderedSet<domain::LightScene> found = co_await finding;
    // Reached only if both reads succeed; an empty result is fired as well.
    bus->fire(UpdateFinished<domain::LightScene>(found));
}

} // namespace

QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ScheduleRepository> schedules,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString scheduleId)
{
    // Not a coroutine itself: the arguments move on into the frame of announce(), which keeps them
    // until the work is done.
    return announce(std::move(schedules), std::move(scenes), std::move(bus), std::move(scheduleId));
}

QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ThresholdSwitchRepository> switches,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString switchId)
{
    return announce(std::move(switches), std::move(scenes), std::move(bus), std::move(switchId));
}

} // namespace orbilume::application
