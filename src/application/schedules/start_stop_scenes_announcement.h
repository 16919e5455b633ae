#pragma once

#include <QString>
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

/// Announces the schedule's own start and stop scenes on the bus
/// (`UpdateFinished<LightScene>`), after a write created or renamed them.
QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ScheduleRepository> schedules,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString scheduleId);

} // namespace orbilume::application
