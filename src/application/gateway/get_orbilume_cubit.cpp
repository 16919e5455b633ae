/*
 * Turns gateway update events from the bus into published states. The constructor subscribes once,
 * and handle() picks the state by the dynamic type of each event. A finish event serves only as a
 * signal: the gateway shown is read from the registry at that moment.
 */
#include "get_orbilume_cubit.h"

#include "application/utils/update_state.h"
#include "core/event_listeners.h"
#include "core/service_registry.h"

namespace orbilume::application {

GetOrbilumeCubit::GetOrbilumeCubit(const core::EventBus &eventBus, core::ServiceRegistry &registry)
    : StateHolder(GetOrbilumeState::initial())
    , m_registry(registry)
{
    // Captured by value, so the listener can tell that the holder is gone before it touches this.
    const auto alive = lifetime().token();
    core::listenToEvent<core::BusEvent>(listeners(), eventBus,
                                        [this, alive](const core::BusEvent &event) {
                                            if (alive) {
                                                handle(event);
                                            }
                                        });
}

void GetOrbilumeCubit::handle(const core::BusEvent &event)
{
    using domain::Orbilume;
    if (dynamic_cast<const UpdateInProgress<Orbilume> *>(&event)) {
        emit(GetOrbilumeState::loadingOrbilume());
    } else if (dynamic_cast<const UpdateFinished<Orbilume> *>(&event)) {
        // With no gateway registered nothing is emitted, and the previous state stays.
        if (const auto orbilume = m_registry.getOrNull<Orbilume>()) {
            emit(GetOrbilumeState::orbilumeAvailable({*orbilume}));
        }
    } else if (const auto *failure = dynamic_cast<const AnyUpdateFailure *>(&event)) {
        emit(GetOrbilumeState::failed(failure->failureError()));
    }
}

} // namespace orbilume::application
