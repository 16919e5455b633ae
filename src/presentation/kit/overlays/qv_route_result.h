#pragma once

#include <optional>
#include <typeinfo>

namespace orbilume::presentation {

/// The place where a route's result goes, without its type: the route holds
/// it, so that a control inside can fill it (`QvRoute::offerResult`).
class QvRouteResultSlot
{
public:
    virtual ~QvRouteResultSlot() = default;
};

/// The result of type T that the opener of a route awaits: set once by the
/// control that ends the route, read by the opener after the end.
template<typename T>
class QvRouteResult final : public QvRouteResultSlot
{
public:
    const std::optional<T> &value() const { return m_value; }
    /// The first value stays.
    void set(T value)
    {
        if (!m_value) {
            m_value = std::move(value);
        }
    }

private:
    std::optional<T> m_value;
};

} // namespace orbilume::presentation
