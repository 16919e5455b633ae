#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "core/state_holder.h"
#include "domain/scenes/light_scene.h"
#include "domain/schedules/schedule.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::domain {
class LightSceneRepository;
class ScheduleRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The schedules of the automation page, the scenes each one calls, and the
/// schedules marked for deletion.
struct ScheduleOverviewState
{
    /// By name in character-code order, equal names by id.
    std::vector<domain::Schedule> schedules;
    core::OrderedMap<QString, core::OrderedSet<domain::LightScene>> scheduleIdScenesMap;
    core::OrderedSet<domain::Schedule> selectedSchedules;
    bool isSelectionActive = false;

    /// The names of the scenes the schedule calls; empty for an unknown id.
    core::OrderedSet<QString> getSceneNamesOfSchedule(const QString &scheduleId) const;

    bool operator==(const ScheduleOverviewState &) const = default;
};

class ScheduleOverviewCubit : public core::StateHolder<ScheduleOverviewState>
{
public:
    ScheduleOverviewCubit(std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
                          std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                          std::shared_ptr<core::EventBus> eventBus);

    /// Creates the schedule; the list follows the repository. Announces the
    /// schedule's start and stop scenes.
    QCoro::Task<> createSchedule(QString name);
    /// Deletes the selected schedules one after the other, then ends the
    /// selection and announces that every scene may have changed.
    QCoro::Task<> deleteSelectedSchedules();
    QCoro::Task<> toggleSchedule(QString scheduleId, bool active);
    /// Adds the schedule to the selection or removes it; the selection mode
    /// is on exactly while something is selected.
    void selectSchedule(const domain::Schedule &schedule);
    /// Empties the selection, the mode stays.
    void clearSelection();
    /// Empties the selection and ends the mode.
    void disableSelection();

private:
    QCoro::Task<> rebuild();

    std::shared_ptr<domain::ScheduleRepository> m_scheduleRepository;
    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
    std::shared_ptr<core::EventBus> m_eventBus;
    /// Counts the rebuilds started; a rebuild publishes only while it is the
    /// newest, so a slow scene lookup never brings an older list back.
    quint64 m_rebuilds = 0;
};

} // namespace orbilume::application
