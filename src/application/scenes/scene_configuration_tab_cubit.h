#pragma once

#include "scene_configuration_changed_event.h"

#include "core/event_listeners.h"
#include "core/state_holder.h"
#include "domain/scene_configuration/scene_configuration_service.h"

#include <memory>
#include <optional>

namespace orbilume::application {

/// The shared scheme of the scene-configuration tabs. The initial state is
/// derived from the scene's functions for the group and kept apart; every
/// value change hands the service the tab's full record (none while the
/// state equals the initial one) and the record of the changed values only;
/// every save re-derives the whole state, hint flags included, from the
/// written scene.
template<typename S>
class SceneConfigurationTabCubit : public core::StateHolder<S>
{
public:
    const S &initialState() const { return m_initial; }

protected:
    SceneConfigurationTabCubit(std::shared_ptr<domain::SceneConfigurationService> service,
                               const core::EventBus &bus, S initial)
        : core::StateHolder<S>(initial)
        , m_service(std::move(service))
        , m_initial(std::move(initial))
    {
        this->emit(m_initial);
        core::listenToEvent<ConfigurationChangedEvent>(
            this->listeners(), bus,
            [this](const ConfigurationChangedEvent &saved) {
                S fresh = stateFor(saved.group, saved.scene);
                m_initial = fresh;
                this->emit(std::move(fresh));
            },
            true);
    }

    /// The state the tab starts with for the group in the scene.
    virtual S stateFor(const domain::Group &group, const domain::LightScene &scene) const = 0;
    /// Hands the full and the changed-only record of `next` to the service.
    virtual void handOver(const S &initial, const S &next) = 0;
    /// A value change: hands it over, then publishes it.
    void updateState(S next)
    {
        handOver(m_initial, next);
        this->emit(std::move(next));
    }
    /// A change the service does not hear of (the hint flags).
    void publishOnly(S next) { this->emit(std::move(next)); }
    /// A value change of one field of the state.
    template<typename T, typename V>
    void updateField(T S::*field, V value)
    {
        updateState(withField(field, std::move(value)));
    }
    /// A change of one field that the service does not hear of.
    template<typename T, typename V>
    void publishField(T S::*field, V value)
    {
        publishOnly(withField(field, std::move(value)));
    }

    /// The new value when it differs from the initial one.
    template<typename T>
    static std::optional<T> changedValue(const T &initial, const T &next)
    {
        return initial == next ? std::nullopt : std::optional<T>(next);
    }

    std::shared_ptr<domain::SceneConfigurationService> m_service;

private:
    template<typename T, typename V>
    S withField(T S::*field, V value) const
    {
        S next = this->state();
        next.*field = std::move(value);
        return next;
    }

    S m_initial;
};

} // namespace orbilume::application
