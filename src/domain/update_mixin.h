#pragma once

#include "domain_error.h"

#include "core/ordered_set.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <utility>

namespace orbilume::domain {

/// For repositories of entities: `update` writes only when the entity differs
/// from the stored one. `T` is an entity value (or a handle comparing by
/// value) with `id()`.
template<typename T>
class UpdateMixin
{
public:
    virtual ~UpdateMixin() = default;

    /// The stored entities with those ids.
    virtual QCoro::Task<core::OrderedSet<T>> findByIds(core::OrderedSet<QString> ids) = 0;
    /// Writes what differs and answers the entity as stored afterwards.
    virtual QCoro::Task<T> applyChangedAttributes(T stored, T changed) = 0;

    /// Answers the entity as stored after the call; nothing is written when it
    /// equals the stored one. Fails with `DomainErrorException(unknown)` when
    /// no entity with that id is stored.
    QCoro::Task<T> update(T entity)
    {
        // Each coroutine call is made into a named task before it is awaited:
        // g++ 12 may destroy temporaries of a suspending full-expression twice.
        core::OrderedSet<QString> ids{entity.id()};
        auto lookup = findByIds(std::move(ids));
        const core::OrderedSet<T> found = co_await lookup;
        if (found.isEmpty()) {
            throw DomainErrorException(DomainError::unknown);
        }
        const T stored = found.first();
        if (stored == entity) {
            co_return entity;
        }
        auto write = applyChangedAttributes(stored, entity);
        T written = co_await write;
        co_return written;
    }
};

} // namespace orbilume::domain
