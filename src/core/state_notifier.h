#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace orbilume::core {

/// One current state with synchronous listeners: every notified change calls
/// each listener at once, inside the change. `updateShouldNotify` decides
/// whether a new state is announced; by default when it differs by value.
template<typename S>
class StateNotifier
{
public:
    using Listener = std::function<void(const S &)>;

    explicit StateNotifier(S initial)
        : m_state(std::move(initial))
    {}
    virtual ~StateNotifier() = default;
    StateNotifier(const StateNotifier &) = delete;
    StateNotifier &operator=(const StateNotifier &) = delete;

    const S &state() const { return m_state; }

    /// Adds a listener, called at once with the current state when
    /// `fireImmediately`; returns the function that removes it again.
    std::function<void()> addListener(Listener listener, bool fireImmediately = true)
    {
        auto entry = std::make_shared<Entry>(Entry{std::move(listener)});
        m_listeners.push_back(entry);
        if (fireImmediately) {
            entry->listener(m_state);
        }
        std::weak_ptr<Entry> weak = entry;
        std::weak_ptr<int> alive = m_aliveToken;
        return [this, weak, alive] {
            auto entry = weak.lock();
            if (!entry || alive.expired()) {
                return;
            }
            entry->active = false;
            std::erase(m_listeners, entry);
        };
    }

    bool hasListeners() const { return !m_listeners.empty(); }
    bool mounted() const { return !m_disposed; }

    virtual void dispose()
    {
        m_disposed = true;
        m_listeners.clear();
    }

protected:
    /// Stores the state and, when `updateShouldNotify` holds, calls the listeners.
    void setState(S state)
    {
        if (m_disposed) {
            return;
        }
        S previous = std::exchange(m_state, std::move(state));
        if (!updateShouldNotify(previous, m_state)) {
            return;
        }
        const auto snapshot = m_listeners;
        for (const auto &entry : snapshot) {
            if (entry->active) {
                entry->listener(m_state);
            }
        }
    }

    virtual bool updateShouldNotify(const S &previous, const S &current) const
    {
        return !(previous == current);
    }

private:
    struct Entry
    {
        Listener listener;
        bool active = true;
    };
    S m_state;
    std::vector<std::shared_ptr<Entry>> m_listeners;
    // Lets a remove function outlive the notifier harmlessly.
    std::shared_ptr<int> m_aliveToken = std::make_shared<int>(0);
    bool m_disposed = false;
};

} // namespace orbilume::core
