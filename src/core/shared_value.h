#pragma once

#include <memory>

namespace orbilume::core {

/// A value held behind a shared pointer and copied only when a holder that
/// shares it changes it (copy on write). Copies of a large immutable part of
/// a state are then cheap, and equal as soon as they share the value.
/// For the UI thread only.
template<typename T>
class SharedValue
{
public:
    SharedValue()
        : m_value(std::make_shared<T>())
    {}
    SharedValue(T value) // not explicit: it stands for its value
        : m_value(std::make_shared<T>(std::move(value)))
    {}

    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }

    /// The value to change; copied first while another holder shares it.
    T &edit()
    {
        if (m_value.use_count() > 1) {
            m_value = std::make_shared<T>(*m_value);
        }
        return *m_value;
    }

    bool isSharedWith(const SharedValue &other) const { return m_value == other.m_value; }
    friend bool operator==(const SharedValue &a, const SharedValue &b)
    {
        return a.m_value == b.m_value || *a.m_value == *b.m_value;
    }

private:
    std::shared_ptr<T> m_value;
};

} // namespace orbilume::core
