#pragma once

#include "core/ordered_set.h"
#include "domain/domain_error.h"
#include "domain/orbilume_system/user.h"

#include <optional>

namespace orbilume::application {

/// The user list: nothing loaded yet, loading, the users in list order, or
/// the error of a failed read. Every emission is a state of its own (a
/// reload with the same users is published again), so states carry the
/// number of their emission.
struct GetUsersState
{
    enum class Kind
    {
        initial,
        loading,
        loaded,
        failure,
    };

    Kind kind = Kind::initial;
    core::OrderedSet<domain::User> users;
    std::optional<domain::DomainError> error;
    quint64 emission = 0;

    bool operator==(const GetUsersState &) const = default;
};

} // namespace orbilume::application
