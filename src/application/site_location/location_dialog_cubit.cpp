/*
 * Mirrors the location service's site for a dialog, and lets the dialog ask the computer for a
 * position or store a new one. A position found by request() goes only into this holder's state,
 * while update() hands coordinates to the service; whatever the service publishes on its stream
 * replaces the state. The two coroutines guard their waits differently: request() checks a
 * lifetime token before it touches the holder again, and update() works on its own copies of the
 * shared pointers.
 */
#include "location_dialog_cubit.h"

#include "application/platform_interfaces/position_source.h"
#include "core/ordered_set.h"
#include "core/qv_logger.h"
#include "core/stream_listeners.h"
#include "domain/schedules/schedule_repository.h"
#include "domain/site_location/location_service.h"

namespace orbilume::application {

namespace {

// One matching entry is enough; a schedule without entries gives false.
bool hasAstronomicalEvent(const domain::Schedule &schedule)
{
    for (const domain::ScheduleEntry &entry : schedule.entries()) {
        if (entry.event.as<domain::ScheduleEvent::Astro>() != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

// The state is seeded from the parameter because the base class is built before the members, when
// the pointer has not yet been moved.
LocationDialogCubit::LocationDialogCubit(
    std::shared_ptr<domain::ScheduleRepository> scheduleRepository,
    std::shared_ptr<domain::LocationService> locationService,
    std::shared_ptr<PositionSource> positionSource)
    : core::StateHolder<domain::LocationInfo>(locationService->state())
    , m_scheduleRepository(std::move(scheduleRepository))
    , m_locationService(std::move(locationService))
    , m_positionSource(std::move(positionSource))
{
    core::listenToStream<domain::LocationInfo>(
        listeners(), m_locationService->stream(),
        [this](const domain::LocationInfo &info) { emit(info); });
}

QCoro::Task<std::optional<domain::LocationCoords>> LocationDialogCubit::request(bool force)
{
    const domain::LocationCoords stored = state().coords;
    if (!force && stored.latitude != 0 && stored.longitude != 0) {
        co_return std::nullopt;
    }
    // Taken before the first wait, so that the steps after each wait can tell whether the holder
    // still exists.
    auto alive = lifetime().token();
    std::optional<domain::LocationCoords> position;
    try {
        auto asking = m_positionSource->requestPermission();
        const bool granted = co_await asking;
        if (!alive || !granted) {
            co_return std::nullopt;
        }
        auto lastKnown = m_positionSource->lastKnownPosition();
        position = co_await lastKnown;
        if (!alive) {
            co_return std::nullopt;
        }
        // A fresh position is requested only when there is no last known one.
        if (!position) {
            auto current = m_positionSource->currentPosition();
            position = co_await current;
            if (!alive) {
                co_return std::nullopt;
            }
        }
    } catch (const std::exception &error) {
        // A refused or failing position request only leaves the fields as
        // they are; the log keeps the reason.
        core::QvLogger::instance().logData(QStringLiteral("No position for the site location: %1")
                                               .arg(QString::fromUtf8(error.what())),
                                           core::LogLevel::info);
        co_return std::nullopt;
    }
    emit(domain::LocationInfo{*position, {}, {}, {}, {}});
    co_return position;
}

QCoro::Task<> LocationDialogCubit::update(domain::LocationCoords coords)
{
    // The service and the repository live in the session scope, which
    // outlives the dialog; the holder itself is not touched after a wait.
    auto locationService = m_locationService;
    auto scheduleRepository = m_scheduleRepository;
    auto storing = locationService->update(coords);
    co_await storing;
    if (coords.allowsAstronomicalEvents()) {
        co_return;
    }
    // Reached at a latitude such as 70; at 50 the method has already returned. The ids are
    // collected first and deleted in one call, so this loop does not remove schedules from the
    // repository it is reading.
    core::OrderedSet<QString> astronomical;
    for (const domain::Schedule &schedule : scheduleRepository->values()) {
        if (hasAstronomicalEvent(schedule)) {
            astronomical.insert(schedule.id());
        }
    }
    if (astronomical.isEmpty()) {
        co_return;
    }
    auto deleting = scheduleRepository->deleteMany(std::move(astronomical));
    co_await deleting;
}

bool LocationDialogCubit::astroFunctionalityIsAllowed(const domain::LocationCoords &coords) const
{
    return coords.allowsAstronomicalEvents();
}

} // namespace orbilume::application
