#pragma once

#include "i_id.h"
#include "ordered_map.h"
#include "ordered_set.h"

#include <QString>

#include <optional>
#include <ranges>
#include <type_traits>
#include <vector>

namespace orbilume::core {

/// Find, replace and remove identified objects in collections by id. The
/// forms that take any range (an `OrderedSet`, a `std::vector`, ...) keep the
/// range's order; `replaceById` on a `std::vector` keeps the position of the
/// replaced object, on any other range it moves the object to the end.

template<std::ranges::input_range Range>
using IdElement = std::remove_cvref_t<std::ranges::range_value_t<Range>>;

/// A new insertion-ordered map id -> object; a later object with the same id
/// replaces the earlier one (in the earlier one's position).
template<std::ranges::input_range Range>
requires Identified<IdElement<Range>> OrderedMap<QString, IdElement<Range>>
toIdMap(const Range &objects)
{
    OrderedMap<QString, IdElement<Range>> result;
    for (const auto &object : objects) {
        result.set(object.id(), object);
    }
    return result;
}

/// The objects' ids, in order (duplicates kept).
template<std::ranges::input_range Range>
requires Identified<IdElement<Range>> std::vector<QString> idsOf(const Range &objects)
{
    std::vector<QString> result;
    for (const auto &object : objects) {
        result.push_back(object.id());
    }
    return result;
}

template<std::ranges::input_range Range>
requires Identified<IdElement<Range>>
bool containsId(const Range &objects, const QString &id)
{
    for (const auto &object : objects) {
        if (object.id() == id) {
            return true;
        }
    }
    return false;
}

/// The first object with the id, or nothing.
template<std::ranges::input_range Range>
requires Identified<IdElement<Range>> std::optional<IdElement<Range>> getById(const Range &objects,
                                                                              const QString &id)
{
    for (const auto &object : objects) {
        if (object.id() == id) {
            return object;
        }
    }
    return std::nullopt;
}

/// The objects without those that carry the id, in order.
template<std::ranges::input_range Range>
requires Identified<IdElement<Range>> std::vector<IdElement<Range>> removeById(const Range &objects,
                                                                               const QString &id)
{
    std::vector<IdElement<Range>> result;
    for (const auto &object : objects) {
        if (object.id() != id) {
            result.push_back(object);
        }
    }
    return result;
}

/// The objects without those whose id is among `ids`, in order.
template<std::ranges::input_range Range, std::ranges::input_range Ids>
requires Identified<IdElement<Range>> std::vector<IdElement<Range>>
removeByIds(const Range &objects, const Ids &ids)
{
    const OrderedSet<QString> removed(ids);
    std::vector<IdElement<Range>> result;
    for (const auto &object : objects) {
        if (!removed.contains(object.id())) {
            result.push_back(object);
        }
    }
    return result;
}

/// A new ordered set: every object without those carrying the object's id,
/// then the object appended at the end.
template<std::ranges::input_range Range>
requires Identified<IdElement<Range>> OrderedSet<IdElement<Range>>
replaceById(const Range &objects, const std::type_identity_t<IdElement<Range>> &object)
{
    OrderedSet<IdElement<Range>> result;
    const QString id = object.id();
    for (const auto &element : objects) {
        if (element.id() != id) {
            result.insert(element);
        }
    }
    result.insert(object);
    return result;
}

/// A new ordered set: every object whose id is not among the given objects'
/// ids, then all given objects appended.
template<std::ranges::input_range Range, std::ranges::input_range Replacements>
requires Identified<IdElement<Range>> OrderedSet<IdElement<Range>>
replaceByIds(const Range &objects, const Replacements &replacements)
{
    OrderedSet<QString> replacedIds;
    for (const auto &replacement : replacements) {
        replacedIds.insert(replacement.id());
    }
    OrderedSet<IdElement<Range>> result;
    for (const auto &element : objects) {
        if (!replacedIds.contains(element.id())) {
            result.insert(element);
        }
    }
    result.insertAll(replacements);
    return result;
}

/// The index of the first object with the id, or -1.
template<Identified T>
qsizetype indexOfId(const std::vector<T> &objects, const QString &id)
{
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].id() == id) {
            return qsizetype(i);
        }
    }
    return -1;
}

/// The list form: a copy with the object at the position of the first object
/// with the same id, or appended when there is none; the order is otherwise
/// kept.
template<Identified T>
std::vector<T> replaceById(const std::vector<T> &objects, const std::type_identity_t<T> &object)
{
    // Built element by element: entities need not be assignable.
    const qsizetype index = indexOfId(objects, object.id());
    std::vector<T> result;
    result.reserve(objects.size() + (index < 0 ? 1 : 0));
    for (size_t i = 0; i < objects.size(); ++i) {
        if (qsizetype(i) == index) {
            result.push_back(object);
        } else {
            result.push_back(objects[i]);
        }
    }
    if (index < 0) {
        result.push_back(object);
    }
    return result;
}

} // namespace orbilume::core
