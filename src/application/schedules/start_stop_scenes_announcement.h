#pragma once

#include "core/ordered_set.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::domain {
class LightSceneRepository;
class ScheduleRepository;
class ThresholdSwitchRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// Announces the own start and stop scenes of a schedule or a twilight
/// switch on the bus (`UpdateFinished<LightScene>`), after a write created
/// or renamed them.
QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ScheduleRepository> schedules,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString scheduleId);
QCoro::Task<> announceStartStopScenes(std::shared_ptr<domain::ThresholdSwitchRepository> switches,
                                      std::shared_ptr<domain::LightSceneRepository> scenes,
                                      std::shared_ptr<core::EventBus> bus, QString switchId);

} // namespace orbilume::application
