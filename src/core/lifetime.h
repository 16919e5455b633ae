#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <stdexcept>

namespace orbilume::core {

/// Thrown by `LifetimeToken::ensure` when the object whose work a coroutine
/// was doing has been released while the coroutine was suspended. The
/// awaiting caller gets this clear failure instead of a use of freed memory.
class ObjectReleasedError : public std::runtime_error
{
public:
    ObjectReleasedError()
        : std::runtime_error("The object was released before its work finished")
    {}
};

/// A weak view of a `Lifetime`: cheap to copy, safe to keep in a coroutine
/// frame or a callback after its owner is gone.
class LifetimeToken
{
public:
    LifetimeToken() = default;

    bool isAlive() const { return !m_alive.expired(); }
    explicit operator bool() const { return isAlive(); }

    /// Throws `ObjectReleasedError` when the owner is gone.
    void ensure() const
    {
        if (!isAlive()) {
            throw ObjectReleasedError();
        }
    }

private:
    friend class Lifetime;
    explicit LifetimeToken(std::weak_ptr<const void> alive)
        : m_alive(std::move(alive))
    {}

    std::weak_ptr<const void> m_alive;
};

/// The one lifetime facility for every object that runs coroutines or
/// callbacks on itself (REST APIs, the REST caller, adapters, services, the
/// service registry, state holders; widgets may use `QPointer` instead).
///
/// A coroutine frame outlives its object when the object is released while
/// the coroutine waits (QCoro keeps a suspended coroutine running even when
/// its task is dropped). So a member coroutine takes a token before its first
/// `co_await` and checks it after every `co_await`, before it touches a member:
///
///     auto alive = m_lifetime.token();
///     auto requesting = m_restCaller->request(RequestType::get, path);
///     const QvResponse response = co_await requesting;
///     alive.ensure(); // the caller gets ObjectReleasedError, nothing is touched
///
/// Where nobody waits for a result, `if (!alive) co_return;` ends the work
/// quietly. Callbacks capture the token next to `this` and check it first.
/// Declare the `Lifetime` as the owner's last member, so it ends first.
class Lifetime
{
public:
    Lifetime()
        : m_alive(std::make_shared<char>())
    {}
    Lifetime(const Lifetime &) = delete;
    Lifetime &operator=(const Lifetime &) = delete;

    LifetimeToken token() const { return LifetimeToken(m_alive); }

private:
    std::shared_ptr<const void> m_alive;
};

/// Awaits `work`, then calls `then` unless the owner of `alive` is gone (the
/// caller gets `ObjectReleasedError`): the "write, then update my own state"
/// of a member coroutine, written once. `then` may capture `this`.
inline QCoro::Task<> thenWhileAlive(LifetimeToken alive, QCoro::Task<> work,
                                    std::function<void()> then)
{
    co_await work;
    alive.ensure();
    then();
}

} // namespace orbilume::core
