#pragma once

#include "core/id_map_notifier.h"
#include "core/lifetime.h"
#include "core/ordered_set.h"
#include "domain/domain_error.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orbilume::domain {

/// A stored entity and its changed version, as handed to `requestUpdates`.
template<typename T>
using EntityChanges = std::vector<std::pair<T, T>>;

/// The newer repository base: an id-keyed store whose create, read, update
/// and delete operations go through request hooks the implementation
/// supplies. Contract of every hook: when it completes, the store already
/// holds its result (the implementation mirrors the API's change sets into
/// the store). Every failure of a hook is reported as
/// `DomainErrorException(unknown)`.
template<core::Identified T>
class ReactiveRepository : public core::IdMapNotifier<T>
{
public:
    /// The keyed look-up the update operations use; repositories whose
    /// entities contain others widen it.
    virtual std::optional<T> get(const QString &id) const
    {
        return core::IdMapNotifier<T>::get(id);
    }

    /// Creates the entity and answers it as stored under its new id.
    QCoro::Task<T> create(T entity)
    {
        auto alive = m_lifetime.token();
        QString id;
        try {
            auto creating = requestCreate(std::move(entity));
            id = co_await creating;
        } catch (...) {
            throw DomainErrorException(DomainError::unknown);
        }
        alive.ensure();
        const std::optional<T> created = get(id);
        if (!created) {
            throw DomainErrorException(DomainError::unknown);
        }
        co_return *created;
    }

    /// Reads the objects and answers those the store then holds.
    QCoro::Task<core::OrderedSet<T>> readMany(core::OrderedSet<QString> ids)
    {
        auto alive = m_lifetime.token();
        try {
            auto reading = requestReads(ids);
            co_await reading;
        } catch (...) {
            throw DomainErrorException(DomainError::unknown);
        }
        alive.ensure();
        co_return this->getMany(ids);
    }

    /// Writes the entities that differ from the stored ones (nothing when
    /// none does) and answers the unchanged ones plus the changed ones as
    /// stored afterwards. An entity that is not stored is a programming
    /// fault and fails before anything is sent.
    QCoro::Task<core::OrderedSet<T>> updateMany(std::vector<T> entities)
    {
        auto alive = m_lifetime.token();
        core::OrderedSet<T> unchanged;
        EntityChanges<T> changes;
        core::OrderedSet<QString> changedIds;
        for (const T &entity : entities) {
            const std::optional<T> stored = get(entity.id());
            if (!stored) {
                throw DomainErrorException(DomainError::unknown);
            }
            if (*stored == entity) {
                unchanged.insert(entity);
            } else {
                changes.emplace_back(*stored, entity);
                changedIds.insert(entity.id());
            }
        }
        if (changes.empty()) {
            co_return unchanged;
        }
        try {
            auto writing = requestUpdates(std::move(changes));
            co_await writing;
        } catch (...) {
            throw DomainErrorException(DomainError::unknown);
        }
        alive.ensure();
        unchanged.insertAll(this->getMany(changedIds));
        co_return unchanged;
    }

    QCoro::Task<T> update(T entity)
    {
        auto updating = updateMany({std::move(entity)});
        const core::OrderedSet<T> written = co_await updating;
        co_return written.first();
    }

    /// `updateMany` of the change applied to each stored entity of the ids;
    /// ids that are not stored are skipped.
    QCoro::Task<core::OrderedSet<T>> handleUpdates(core::OrderedSet<QString> ids,
                                                   std::function<T(const T &)> change)
    {
        std::vector<T> changed;
        for (const QString &id : ids) {
            if (const std::optional<T> stored = get(id)) {
                changed.push_back(change(*stored));
            }
        }
        auto updating = updateMany(std::move(changed));
        core::OrderedSet<T> written = co_await updating;
        co_return written;
    }

    /// As `handleUpdates` for one id, which must be stored.
    QCoro::Task<T> handleUpdate(QString id, std::function<T(const T &)> change)
    {
        const std::optional<T> stored = get(id);
        if (!stored) {
            throw DomainErrorException(DomainError::unknown);
        }
        auto updating = update(change(*stored));
        T written = co_await updating;
        co_return written;
    }

    QCoro::Task<> deleteMany(core::OrderedSet<QString> ids)
    {
        try {
            auto deleting = requestDeletes(std::move(ids));
            co_await deleting;
        } catch (...) {
            throw DomainErrorException(DomainError::unknown);
        }
    }

    /// `delete` is a C++ keyword, hence the trailing underscore.
    QCoro::Task<> delete_(QString id)
    {
        auto deleting = deleteMany({std::move(id)});
        co_await deleting;
    }

protected:
    /// Creates the entity on the gateway; answers its new id.
    virtual QCoro::Task<QString> requestCreate(T entity) = 0;
    virtual QCoro::Task<> requestReads(core::OrderedSet<QString> ids) = 0;
    /// Writes all changes, in one batch where the gateway allows.
    virtual QCoro::Task<> requestUpdates(EntityChanges<T> changes) = 0;
    virtual QCoro::Task<> requestDeletes(core::OrderedSet<QString> ids) = 0;

private:
    core::Lifetime m_lifetime;
};

} // namespace orbilume::domain
