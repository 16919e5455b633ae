#pragma once

#include "core/event_bus.h"
#include "core/ordered_set.h"
#include "domain/domain_error.h"

#include <memory>
#include <typeinfo>

namespace orbilume::domain {
class SceneGroup;
} // namespace orbilume::domain

namespace orbilume::application {

/// The progress of an update of objects of type T, published by update
/// state holders and on the event bus. States compare by variant (the
/// dynamic type, so derived finished states differ from the plain one) and
/// by their compared fields.
template<typename T>
class UpdateState : public core::BusEvent
{
public:
    friend bool operator==(const UpdateState &a, const UpdateState &b)
    {
        return typeid(a) == typeid(b) && a.equalFields(b);
    }

protected:
    /// Called only with an object of the same dynamic type.
    virtual bool equalFields(const UpdateState &other) const = 0;
};

template<typename T>
class UpdateInitial : public UpdateState<T>
{
protected:
    bool equalFields(const UpdateState<T> &) const override { return true; }
};

template<typename T>
class UpdateInProgress : public UpdateState<T>
{
public:
    explicit UpdateInProgress(core::OrderedSet<T> updatingData)
        : updatingData(std::move(updatingData))
    {}
    static UpdateInProgress allDataAffected() { return UpdateInProgress({}, true); }

    const core::OrderedSet<T> updatingData;
    const bool areAllDataAffected = false;

protected:
    UpdateInProgress(core::OrderedSet<T> updatingData, bool areAllDataAffected)
        : updatingData(std::move(updatingData))
        , areAllDataAffected(areAllDataAffected)
    {}
    bool equalFields(const UpdateState<T> &other) const override
    {
        return updatingData == static_cast<const UpdateInProgress &>(other).updatingData;
    }
};

/// Open for extension: state holders derive their own kinds of completion,
/// which subscribers of `UpdateFinished<T>` receive too.
template<typename T>
class UpdateFinished : public UpdateState<T>
{
public:
    explicit UpdateFinished(core::OrderedSet<T> updatedData)
        : updatedData(std::move(updatedData))
    {}
    static UpdateFinished allDataAffected() { return UpdateFinished({}, true); }

    const core::OrderedSet<T> updatedData;
    const bool areAllDataAffected = false;

protected:
    UpdateFinished(core::OrderedSet<T> updatedData, bool areAllDataAffected)
        : updatedData(std::move(updatedData))
        , areAllDataAffected(areAllDataAffected)
    {}
    bool equalFields(const UpdateState<T> &other) const override
    {
        return updatedData == static_cast<const UpdateFinished &>(other).updatedData;
    }
};

/// What every failure of the family carries, whatever the type of the
/// objects: holders that follow the failed updates of every kind subscribe
/// to all bus events and ask each for this.
class AnyUpdateFailure
{
public:
    virtual ~AnyUpdateFailure() = default;
    virtual domain::DomainError failureError() const = 0;
};

template<typename T>
class UpdateFailure : public UpdateState<T>, public AnyUpdateFailure
{
public:
    explicit UpdateFailure(domain::DomainError error)
        : error(error)
    {}

    domain::DomainError failureError() const override { return error; }

    const domain::DomainError error;

protected:
    bool equalFields(const UpdateState<T> &other) const override
    {
        return error == static_cast<const UpdateFailure &>(other).error;
    }
};

// A scene group is a scene: its update states are subtypes of the scene
// states, so subscribers of scene updates receive them too, while
// subscribers of scene-group updates receive only these. Defined in
// application/scenes/scene_group_update_states.h; declared
// here so that no file can use the general template for them by mistake.
template<>
class UpdateInProgress<domain::SceneGroup>;
template<>
class UpdateFinished<domain::SceneGroup>;
template<>
class UpdateFailure<domain::SceneGroup>;

/// A value handle on one state of the family, so that state holders can
/// keep, compare and publish the polymorphic states like plain values.
template<typename T>
class UpdateStateValue
{
public:
    template<std::derived_from<UpdateState<T>> S>
    UpdateStateValue(S state)
        : m_state(std::make_shared<const S>(std::move(state)))
    {}

    const UpdateState<T> &operator*() const { return *m_state; }
    const UpdateState<T> *operator->() const { return m_state.get(); }

    /// The state as S (or a subtype of S), or null.
    template<std::derived_from<UpdateState<T>> S>
    const S *as() const
    {
        return dynamic_cast<const S *>(m_state.get());
    }
    template<std::derived_from<UpdateState<T>> S>
    bool is() const
    {
        return as<S>() != nullptr;
    }

    std::shared_ptr<const core::BusEvent> toEvent() const { return m_state; }

    friend bool operator==(const UpdateStateValue &a, const UpdateStateValue &b)
    {
        return *a.m_state == *b.m_state;
    }

private:
    std::shared_ptr<const UpdateState<T>> m_state;
};

} // namespace orbilume::application
