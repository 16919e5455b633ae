#pragma once

#include <QHashFunctions>
#include <QString>

#include <concepts>
#include <memory>

namespace orbilume::domain {

/// An immutable polymorphic value (a logical device, a physical device) held
/// by shared ownership. Handles compare by value through `Base::equals`,
/// never by address, so sets and maps of them behave like sets of values.
template<typename Base>
class ValueHandle
{
public:
    template<std::derived_from<Base> T>
    ValueHandle(T value) // not explicit: a handle stands for its value
        : m_value(std::make_shared<const T>(std::move(value)))
    {}

    const Base &operator*() const { return *m_value; }
    const Base *operator->() const { return m_value.get(); }
    QString id() const { return m_value->id(); }

    /// The held value as `T`, or nullptr when it is no `T`.
    template<typename T>
    const T *as() const
    {
        return dynamic_cast<const T *>(m_value.get());
    }
    template<typename T>
    bool is() const
    {
        return as<T>() != nullptr;
    }

    friend bool operator==(const ValueHandle &a, const ValueHandle &b)
    {
        return a.m_value == b.m_value || a.m_value->equals(*b.m_value);
    }

private:
    std::shared_ptr<const Base> m_value;
};

/// Equal values have equal ids, so the id is a sound hash.
template<typename Base>
size_t qHash(const ValueHandle<Base> &handle, size_t seed = 0)
{
    return qHash(handle.id(), seed);
}

} // namespace orbilume::domain
