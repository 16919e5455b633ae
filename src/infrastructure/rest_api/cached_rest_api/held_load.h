#pragma once

#include "core/completer.h"
#include "core/detach.h"

#include <QCoro/QCoroTask>

#include <exception>

namespace orbilume::infrastructure {

/// One cached answer: a load that is running or has completed, shared by
/// everybody who asks for it. A failed load stays failed. Copies share the
/// one result; `sameAs` tells whether two handles hold the same load.
template<typename T>
class HeldLoad
{
public:
    /// Runs `load` to its end whether or not anybody waits, so that later
    /// askers get its result.
    static HeldLoad started(QCoro::Task<T> load)
    {
        HeldLoad held;
        core::detach(settle(held.m_completer, std::move(load)));
        return held;
    }

    /// An answer that is already there (from the show-children fill or a
    /// batch read-back).
    static HeldLoad completed(T value)
    {
        HeldLoad held;
        held.m_completer.complete(std::move(value));
        return held;
    }

    /// The result, or the load's failure. The returned task refers to the
    /// shared result only, so the cache may forget this load meanwhile.
    QCoro::Task<T> result() const { return wait(m_completer); }

    bool sameAs(const HeldLoad &other) const { return m_completer.sameAs(other.m_completer); }

private:
    HeldLoad() = default;

    static QCoro::Task<> settle(core::Completer<T> completer, QCoro::Task<T> load)
    {
        try {
            T value = co_await load;
            completer.complete(std::move(value));
        } catch (...) {
            completer.completeError(std::current_exception());
        }
    }

    static QCoro::Task<T> wait(core::Completer<T> completer)
    {
        auto waiting = completer.wait();
        T value = co_await waiting;
        co_return value;
    }

    core::Completer<T> m_completer;
};

} // namespace orbilume::infrastructure
