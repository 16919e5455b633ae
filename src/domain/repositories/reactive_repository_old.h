#pragma once

#include "core/broadcast_channel.h"
#include "core/disposable_state_notifier.h"
#include "core/id_map_update.h"
#include "core/ordered_set.h"
#include "domain/domain_error.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orbilume::domain {

/// The older repository base: the state is one immutable set of entities in a
/// state notifier, and change sets travel on a separate update stream. The
/// implementation supplies `applyChangedAttributes` (the gateway write).
template<core::Identified T>
class ReactiveRepositoryOld : public core::DisposableStateNotifier<core::OrderedSet<T>>
{
public:
    using State = core::OrderedSet<T>;

    explicit ReactiveRepositoryOld(State initial = {})
        : core::DisposableStateNotifier<State>(std::move(initial))
    {}

    std::optional<T> getById(const QString &id) const
    {
        for (const T &entity : this->state()) {
            if (entity.id() == id) {
                return entity;
            }
        }
        return std::nullopt;
    }

    /// The state's entities with one of the ids, in state order.
    State getByIds(const core::OrderedSet<QString> &ids) const
    {
        State result;
        for (const T &entity : this->state()) {
            if (ids.contains(entity.id())) {
                result.insert(entity);
            }
        }
        return result;
    }

    core::OrderedSet<QString> ids() const
    {
        core::OrderedSet<QString> result;
        for (const T &entity : this->state()) {
            result.insert(entity.id());
        }
        return result;
    }

    /// Stores the entity last in place of one with its id; answers the new state.
    State add(const T &entity)
    {
        setRepositoryState(mergeState(std::vector<T>{entity}));
        return this->state();
    }

    /// Drops the entity with the id; answers the new state.
    State remove(const QString &id)
    {
        State next;
        for (const T &entity : this->state()) {
            if (entity.id() != id) {
                next.insert(entity);
            }
        }
        setRepositoryState(std::move(next));
        return this->state();
    }

    /// A new set (not stored): the state without the given entities' ids, then
    /// the given entities.
    template<typename Range>
    State mergeState(const Range &entities) const
    {
        core::OrderedSet<QString> replaced;
        for (const T &entity : entities) {
            replaced.insert(entity.id());
        }
        State result;
        for (const T &entity : this->state()) {
            if (!replaced.contains(entity.id())) {
                result.insert(entity);
            }
        }
        result.insertAll(entities);
        return result;
    }

    /// Writes the entity when it differs from the stored one and answers the
    /// entity as stored afterwards. An id that is not stored is a programming
    /// fault: it fails before anything is sent. A repository that compares
    /// with the gateway's current entity instead overrides it.
    virtual QCoro::Task<T> update(T entity)
    {
        const std::optional<T> stored = getById(entity.id());
        if (!stored) {
            throw DomainErrorException(DomainError::unknown);
        }
        if (*stored == entity) {
            co_return entity;
        }
        auto writing = applyChangedAttributes(*stored, entity);
        T written = co_await writing;
        co_return written;
    }

    /// `update` of the changed stored entity; nothing when the id is not stored.
    QCoro::Task<std::optional<T>> handleUpdate(QString id, std::function<T(const T &)> change)
    {
        const std::optional<T> stored = getById(id);
        if (!stored) {
            co_return std::nullopt;
        }
        auto updating = update(change(*stored));
        T written = co_await updating;
        co_return written;
    }

    /// The change sets of the repository, delivered after the dispatching code ends.
    core::Stream<core::IdMapUpdate<T>> updateStream() const { return m_updates.stream(); }

    /// Closes the update stream, then cancels the own subscriptions.
    QCoro::Task<> onDispose() override
    {
        auto closing = m_updates.close();
        co_await closing;
        this->dispose();
    }

protected:
    /// Stores a new state; when it differs as a set, `beforeUpdate` runs
    /// first and the listeners are told.
    void setRepositoryState(State next)
    {
        if (next == this->state()) {
            return;
        }
        beforeUpdate(this->state(), next);
        this->setState(std::move(next));
    }

    void dispatchUpdate(core::IdMapUpdate<T> update) { m_updates.add(std::move(update)); }

    /// Runs before the listeners hear of a changed state.
    virtual void beforeUpdate(const State &previous, const State &next)
    {
        Q_UNUSED(previous);
        Q_UNUSED(next);
    }

    /// Writes the differences to the gateway; answers the resulting entity.
    virtual QCoro::Task<T> applyChangedAttributes(T stored, T changed) = 0;

private:
    core::BroadcastChannel<core::IdMapUpdate<T>> m_updates;
};

} // namespace orbilume::domain
