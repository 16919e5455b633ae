/*
 * Holds the editing state for one event of a schedule and turns it into an entry that can be
 * stored. The setters copy the current state, change at most one part and emit the copy, while
 * listeners feed in new site data and new versions of the schedule. The state derives the event,
 * decides whether it may be saved and detects clashes. Saving relies on the same derivation as
 * that check, so the two have to stay in step.
 */
#include "event_configuration_cubit.h"

#include "core/detach.h"
#include "core/id_map_update_listeners.h"
#include "core/stream_listeners.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"

namespace orbilume::application {

namespace {

const domain::Weekdays kWorkingDays{domain::Weekday::mon, domain::Weekday::tue,
                                    domain::Weekday::wed, domain::Weekday::thu,
                                    domain::Weekday::fri};

} // namespace

QString toString(TimeConfigurationType type)
{
    switch (type) {
    case TimeConfigurationType::notEarlierThen:
        return QStringLiteral("TimeConfigurationType.notEarlierThen");
    case TimeConfigurationType::notLaterThen:
        return QStringLiteral("TimeConfigurationType.notLaterThen");
    // absTime leaves the switch for the final return, so every path has a result even though there
    // is no default label.
    case TimeConfigurationType::absTime: break;
    }
    return QStringLiteral("TimeConfigurationType.absTime");
}

std::optional<domain::ScheduleEvent> EventConfigurationState::scheduleEventOfSelectedType() const
{
    if (eventType == ScheduleEventType::absoluteTime) {
        if (!selectedAbsoluteTime) {
            return std::nullopt;
        }
        return domain::ScheduleEvent(
            domain::ScheduleEvent::AbsoluteTime{*selectedAbsoluteTime, selectedWeekdays});
    }
    const bool sunrise = eventType == ScheduleEventType::sunrise;
    const domain::Time defaultMax = sunrise ? locationInfo.sunriseMax : locationInfo.sunsetMax;
    const domain::Time defaultMin = sunrise ? locationInfo.sunriseMin : locationInfo.sunsetMin;
    // The latest time goes in before the earliest one; swapping these positional values would
    // still compile. With a site range of 05:00 to 09:00, an active latest limit of 08:00 and the
    // earliest limit off, the event holds 08:00 and 05:00. A time that is set but switched off is
    // passed over, not erased.
    return domain::ScheduleEvent(domain::ScheduleEvent::Astro{
        sunrise ? domain::AstroEventType::sunrise : domain::AstroEventType::sunset,
        isMaxTimeConfigActive && astroMaxTime ? *astroMaxTime : defaultMax,
        isMinTimeConfigActive && astroMinTime ? *astroMinTime : defaultMin, offsetMinutes,
        selectedWeekdays});
}

bool EventConfigurationState::canSave() const
{
    if (!selectedScene || selectedWeekdays.isEmpty()) {
        return false;
    }
    // An active limit without a time has to be caught here, because scheduleEventOfSelectedType()
    // would quietly put in the site default and the event would look complete.
    if (eventType != ScheduleEventType::absoluteTime
        && ((isMinTimeConfigActive && !astroMinTime) || (isMaxTimeConfigActive && !astroMaxTime))) {
        return false;
    }
    const auto event = scheduleEventOfSelectedType();
    if (!event) {
        return false;
    }
    const domain::ScheduleEntry entry{
        *event,
        domain::ScheduleOutput::singleScene(selectedScene->id(), selectedScene->name().text())};
    // A new event has nothing to compare with and passes; an existing one must differ from what is
    // stored, which also blocks saving the same entry twice.
    return !initialEntry || !(entry == *initialEntry);
}

bool EventConfigurationState::timeAlreadyInUse() const
{
    if (eventType != ScheduleEventType::absoluteTime) {
        return false;
    }
    for (const domain::ScheduleEntry &entry : schedule.entries()) {
        // The stored form of the event being edited is left out, otherwise its own window could be
        // reported as a clash.
        if (initialEntry && entry == *initialEntry) {
            continue;
        }
        if (entry.isTimeWithinRange(selectedAbsoluteTime, selectedWeekdays)) {
            return true;
        }
    }
    return false;
}

bool EventConfigurationState::shouldShowLocationDialog() const
{
    return eventType != ScheduleEventType::absoluteTime
           && (locationInfo.coords.latitude == 0 || locationInfo.coords.longitude == 0);
}

// The base class is built before the members, so locationService can still be read for the first
// state. The body has to use m_locationService, since the parameter has been moved from by then.
EventConfigurationCubit::EventConfigurationCubit(
    std::shared_ptr<domain::LightSceneRepository> sceneRepository,
    std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
    std::shared_ptr<domain::LocationService> locationService, domain::Schedule schedule,
    std::optional<domain::ScheduleEntry> entry)
    : core::StateHolder<EventConfigurationState>(
        EventConfigurationState{.schedule = schedule,
                                .selectedWeekdays = entry ? entry->event.weekdays() : kWorkingDays,
                                .locationInfo = locationService->state(),
                                .initialEntry = entry,
                                .selectedScene = std::nullopt,
                                .selectedAbsoluteTime = std::nullopt,
                                .astroMinTime = std::nullopt,
                                .astroMaxTime = std::nullopt})
    , m_sceneRepository(std::move(sceneRepository))
    , m_scheduleRepository(std::move(scheduleRepository))
    , m_locationService(std::move(locationService))
{
    emit(state());
    core::listenToStream<domain::LocationInfo>(listeners(), m_locationService->stream(),
                                               [this](const domain::LocationInfo &info) {
                                                   EventConfigurationState next = state();
                                                   next.locationInfo = info;
                                                   emit(std::move(next));
                                               });
    core::listenToIdMapUpdate<domain::Schedule, domain::Schedule>(
        listeners(), *m_scheduleRepository,
        [this]() -> std::optional<QString> { return state().schedule.id(); },
        [this](const std::optional<domain::Schedule> &updated) {
            // An update without a schedule is ignored, which leaves the last known one in the
            // editor.
            if (updated) {
                EventConfigurationState next = state();
                next.schedule = *updated;
                emit(std::move(next));
            }
        },
        [](const std::optional<domain::Schedule> &value) { return value; });
    if (!entry) {
        return;
    }
    EventConfigurationState next = state();
    if (const auto *absolute = entry->event.as<domain::ScheduleEvent::AbsoluteTime>()) {
        next.eventType = ScheduleEventType::absoluteTime;
        next.selectedAbsoluteTime = absolute->time;
    } else if (const auto *astro = entry->event.as<domain::ScheduleEvent::Astro>()) {
        next.eventType = astro->type == domain::AstroEventType::sunrise ? ScheduleEventType::sunrise
                                                                        : ScheduleEventType::sunset;
        // A limit equal to either site default of its side counts as off.
        const domain::LocationInfo &site = next.locationInfo;
        // A limit taken as off is kept as no time, so the rebuilt event uses the current site
        // default instead of the old value. If 05:00 is a default earliest time, an entry with
        // 05:00 opens with the limit off, while one with 05:30, which is no default, opens with it
        // on and 05:30 filled in.
        next.astroMinTime =
            site.isDefaultMinTime(astro->minTime) ? std::nullopt : std::optional(astro->minTime);
        next.astroMaxTime =
            site.isDefaultMaxTime(astro->maxTime) ? std::nullopt : std::optional(astro->maxTime);
        next.isMinTimeConfigActive = next.astroMinTime.has_value();
        next.isMaxTimeConfigActive = next.astroMaxTime.has_value();
        next.offsetMinutes = astro->offset;
    }
    emit(std::move(next));
    // Other kinds of output load no scene, so canSave() stays false until one is picked.
    if (entry->output.kind == domain::ScheduleOutput::Kind::singleScene) {
        core::detach(loadScene(entry->output.id), QStringLiteral("scene of a schedule event"));
    }
}

QCoro::Task<> EventConfigurationCubit::loadScene(QString sceneId)
{
    // Taken before the wait, because the holder may be gone on resumption; state() and emit() may
    // be used only after the check below.
    auto alive = lifetime().token();
    auto finding = m_sceneRepository->findByIds({sceneId});
    const core::OrderedSet<domain::LightScene> found = co_await finding;
    if (!alive) {
        co_return;
    }
    EventConfigurationState next = state();
    // If the repository does not return the scene, the selection ends up empty and saving is
    // blocked.
    next.selectedScene = std::nullopt;
    for (const domain::LightScene &scene : found) {
        if (scene.id() == sceneId) {
            next.selectedScene = scene;
        }
    }
    emit(std::move(next));
}

// Times, limits and offset stay in the state, so switching back to a former type brings them up
// again.
void EventConfigurationCubit::setType(ScheduleEventType type)
{
    EventConfigurationState next = state();
    next.eventType = type;
    emit(std::move(next));
}

void EventConfigurationCubit::selectWeekday(domain::Weekday day)
{
    EventConfigurationState next = state();
    // remove() reports whether the day was there, which makes this a toggle: from Monday to
    // Friday, Saturday is added and Monday is dropped. The last day may go too, but canSave() then
    // refuses.
    if (!next.selectedWeekdays.remove(day)) {
        next.selectedWeekdays.insert(day);
    }
    emit(std::move(next));
}

void EventConfigurationCubit::setOffset(int minutes)
{
    EventConfigurationState next = state();
    next.offsetMinutes = minutes;
    emit(std::move(next));
}

void EventConfigurationCubit::setSelectedScene(std::optional<domain::LightScene> scene)
{
    EventConfigurationState next = state();
    next.selectedScene = std::move(scene);
    emit(std::move(next));
}

// Only the switch changes; the limit's time survives being turned off. absTime has no switch and
// leaves both flags alone.
void EventConfigurationCubit::setTimeConfigActive(bool active, TimeConfigurationType type)
{
    EventConfigurationState next = state();
    if (type == TimeConfigurationType::notEarlierThen) {
        next.isMinTimeConfigActive = active;
    } else if (type == TimeConfigurationType::notLaterThen) {
        next.isMaxTimeConfigActive = active;
    }
    emit(std::move(next));
}

bool EventConfigurationCubit::setSelectedTime(domain::Time time, TimeConfigurationType type)
{
    EventConfigurationState next = state();
    bool accepted = true;
    switch (type) {
    case TimeConfigurationType::absTime: next.selectedAbsoluteTime = time; break;
    case TimeConfigurationType::notLaterThen:
        // Equal times are refused: with an earliest time of 06:00, 06:00 fails and 06:01 passes.
        // Without an earliest time the bound is 00:00, which is itself refused. The other limit
        // counts even while it is switched off.
        accepted = time > next.astroMinTime.value_or(domain::Time(0, 0));
        if (accepted) {
            next.astroMaxTime = time;
        }
        break;
    case TimeConfigurationType::notEarlierThen:
        accepted = time < next.astroMaxTime.value_or(domain::Time(23, 59));
        if (accepted) {
            next.astroMinTime = time;
        }
        break;
    }
    emit(std::move(next));
    return accepted;
}

QCoro::Task<> EventConfigurationCubit::saveConfiguration()
{
    // One snapshot serves both the check and the entry. canSave() has ruled out a missing event or
    // scene, so the dereferences below have values.
    const EventConfigurationState current = state();
    if (!current.canSave()) {
        co_return;
    }
    const domain::ScheduleEntry entry{
        *current.scheduleEventOfSelectedType(),
        domain::ScheduleOutput::singleScene(current.selectedScene->id(),
                                            current.selectedScene->name().text())};
    auto alive = lifetime().token();
    auto scheduleRepository = m_scheduleRepository;
    // No entry stored yet: an entry that is in no schedule is added.
    const domain::ScheduleEntry previous = current.initialEntry.value_or(entry);
    auto writing = scheduleRepository->updateEntry(current.schedule.id(), previous, entry);
    co_await writing;
    if (!alive) {
        co_return;
    }
    // Reached only after a successful write. Reading the state again keeps edits made meanwhile,
    // and they are compared against the new stored entry from now on.
    EventConfigurationState next = state();
    next.initialEntry = entry;
    emit(std::move(next));
}

bool EventConfigurationCubit::astroFunctionalityIsAllowed() const
{
    return m_locationService->locationIsNotWithinArcticCircles();
}

} // namespace orbilume::application
