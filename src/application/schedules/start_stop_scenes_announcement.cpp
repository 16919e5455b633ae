#include "start_stop_scenes_announcement.h"

#include "application/utils/update_state.h"

#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"

#include "core/event_bus.h"

namespace orbilume::application {

QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ScheduleRepository> schedules,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString scheduleId)
{
    auto reading = schedules->getStartStopSceneIds(std::move(scheduleId));
    core::OrderedSet<QString> ids = co_await reading;
    auto finding = scenes->findByIds(std::move(ids));
    const core::OrderedSet<domain::LightScene> found = co_await finding;
    bus->fire(UpdateFinished<domain::LightScene>(found));
}

} // namespace orbilume::application
