#pragma once

#include "disposable_notifier.h"

namespace orbilume::core {

/// A store of one value that publishes the value whenever it changes by
/// value equality.
template<typename T>
class ValueStateNotifier : public DisposableNotifier<T>
{
public:
    explicit ValueStateNotifier(T initial)
        : m_state(std::move(initial))
    {}

    const T &state() const { return m_state; }
    bool hasChanged(const T &value) const { return !(value == m_state); }

    void updateState(T value)
    {
        if (!hasChanged(value)) {
            return;
        }
        m_state = value;
        this->dispatchUpdate(std::move(value));
    }

private:
    T m_state;
};

} // namespace orbilume::core
