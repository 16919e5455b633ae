#pragma once

#include "broadcast_channel.h"
#include "lifetime.h"
#include "listeners.h"

// With Qt's keywords on, `emit` is an empty macro and every `emit(state)` of
// a holder would silently become `(state)`: the state would never change.
#if !defined(QT_NO_KEYWORDS) || defined(emit)
#error "State holders need QT_NO_KEYWORDS: Qt's emit keyword would swallow StateHolder::emit"
#endif

namespace orbilume::core {

/// Base of every state holder (the Cubits and Blocs of the screens): one
/// current state, published to the state stream whenever a new one is
/// emitted. A state equal to the current one is not published again once
/// something was emitted, and after `close` emitting does nothing. The
/// holder's subscriptions live in its `Listeners` and end with `close`.
///
/// An operation that awaits takes `lifetime().token()` before its first
/// `co_await` and checks it after each one before it touches the holder:
/// the screen that owns the holder may release it meanwhile.
template<typename S>
class StateHolder
{
public:
    explicit StateHolder(S initial)
        : m_state(std::move(initial))
    {}
    virtual ~StateHolder() = default;
    StateHolder(const StateHolder &) = delete;
    StateHolder &operator=(const StateHolder &) = delete;

    const S &state() const { return m_state; }
    /// Every emitted state, delivered after the emitting code has run.
    Stream<S> stream() const { return m_channel.stream(); }
    bool isClosed() const { return m_closed; }

    /// Cancels the holder's subscriptions, then ends its state stream.
    virtual QCoro::Task<> close()
    {
        if (m_closed) {
            co_return;
        }
        m_closed = true;
        m_listeners.dispose();
        auto closing = m_channel.close();
        co_await closing;
    }

protected:
    void emit(S state)
    {
        if (m_closed || (m_emitted && state == m_state)) {
            return;
        }
        m_state = std::move(state);
        m_emitted = true;
        m_channel.add(m_state);
    }

    Listeners &listeners() { return m_listeners; }
    const Lifetime &lifetime() const { return m_lifetime; }

private:
    S m_state;
    BroadcastChannel<S> m_channel{QStringLiteral("State listener")};
    Listeners m_listeners;
    bool m_emitted = false;
    bool m_closed = false;
    // Last, so it ends first: tokens report the holder gone before any
    // other member is destroyed.
    Lifetime m_lifetime;
};

} // namespace orbilume::core
