#pragma once

#include <QString>

#include <concepts>

namespace orbilume::core {

/// Something identified by a string id: two objects denote the same thing
/// when their ids are equal, and are unchanged when they compare equal.
class IId
{
public:
    virtual ~IId() = default;
    virtual QString id() const = 0;

protected:
    IId() = default;
    IId(const IId &) = default;
    IId &operator=(const IId &) = default;
    bool operator==(const IId &) const = default;
};

/// What the id-keyed stores and helpers need of their elements: an `id()`
/// and value equality.
template<typename T>
concept Identified = std::equality_comparable<T> && requires(const T &object)
{
    {
        object.id()
        } -> std::convertible_to<QString>;
};

} // namespace orbilume::core
