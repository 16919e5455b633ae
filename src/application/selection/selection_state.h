#pragma once

#include "core/ordered_set.h"

#include <variant>

namespace orbilume::application {

/// Nothing was picked yet.
template<typename T>
struct SelectionInitial
{
    bool operator==(const SelectionInitial &) const = default;
};

/// The selection after a change, and what that change took out of it
/// (matched by id).
template<typename T>
struct SelectionChanged
{
    core::OrderedSet<T> selection;
    core::OrderedSet<T> deselected;

    bool operator==(const SelectionChanged &) const = default;
};

template<typename T>
using SelectionState = std::variant<SelectionInitial<T>, SelectionChanged<T>>;

} // namespace orbilume::application
