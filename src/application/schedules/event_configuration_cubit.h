#pragma once

#include "core/factory_params.h"
#include "core/state_holder.h"
#include "domain/scenes/light_scene.h"
#include "domain/schedules/schedule.h"
#include "domain/site_location/location_info.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orbilume::domain {
class LightSceneRepository;
class LocationService;
class ScheduleRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The kind of event the editor builds.
enum class ScheduleEventType
{
    sunrise,
    sunset,
    absoluteTime,
};

/// Which time a time picker sets.
enum class TimeConfigurationType
{
    notEarlierThen,
    notLaterThen,
    absTime,
};

/// "TimeConfigurationType." and the value's name.
QString toString(TimeConfigurationType type);

/// Everything the event editor shows of one event of a schedule.
struct EventConfigurationState
{
    domain::Schedule schedule;
    domain::Weekdays selectedWeekdays;
    domain::LocationInfo locationInfo;
    /// The entry as last stored; none for a new event.
    std::optional<domain::ScheduleEntry> initialEntry;
    std::optional<domain::LightScene> selectedScene;
    std::optional<domain::Time> selectedAbsoluteTime;
    ScheduleEventType eventType = ScheduleEventType::absoluteTime;
    int offsetMinutes = 0;
    std::optional<domain::Time> astroMinTime;
    std::optional<domain::Time> astroMaxTime;
    bool isMinTimeConfigActive = false;
    bool isMaxTimeConfigActive = false;

    /// The event of the chosen kind; none for a fixed time not yet chosen.
    /// A limit that is off or has no time holds the site's default.
    std::optional<domain::ScheduleEvent> scheduleEventOfSelectedType() const;
    /// A scene, a weekday and the needed times are chosen, and the entry
    /// differs from the stored one.
    bool canSave() const;
    /// A fixed time inside the window of another sunrise or sunset event of
    /// the schedule on a shared weekday.
    bool timeAlreadyInUse() const;
    /// A sun event is chosen while the site has no position.
    bool shouldShowLocationDialog() const;

    bool operator==(const EventConfigurationState &) const = default;
};

/// The event editor of a schedule: a new event, or the given one.
class EventConfigurationCubit : public core::StateHolder<EventConfigurationState>
{
public:
    using FactoryParams =
        core::FactoryParams<domain::Schedule, std::optional<domain::ScheduleEntry>>;

    EventConfigurationCubit(std::shared_ptr<domain::LightSceneRepository> sceneRepository,
                            std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
                            std::shared_ptr<domain::LocationService> locationService,
                            domain::Schedule schedule,
                            std::optional<domain::ScheduleEntry> entry = std::nullopt);

    void setType(ScheduleEventType type);
    void selectWeekday(domain::Weekday day);
    void setOffset(int minutes);
    void setSelectedScene(std::optional<domain::LightScene> scene);
    void setTimeConfigActive(bool active, TimeConfigurationType type);
    /// False when a limit would not leave its window open (the earliest
    /// before the latest); the state keeps the former limit then.
    bool setSelectedTime(domain::Time time, TimeConfigurationType type);
    /// Writes the event when it may be saved. The call ends with the write:
    /// a refused write fails it and keeps the edit for another try; a
    /// stored one becomes the editor's stored entry.
    QCoro::Task<> saveConfiguration();
    bool astroFunctionalityIsAllowed() const;

private:
    QCoro::Task<> loadScene(QString sceneId);

    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
    std::shared_ptr<domain::ScheduleRepository> m_scheduleRepository;
    std::shared_ptr<domain::LocationService> m_locationService;
};

} // namespace orbilume::application
