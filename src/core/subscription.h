#pragma once

#include <functional>
#include <utility>

namespace orbilume::core {

/// Owns one subscription: cancelling it, or destroying the handle, stops all
/// further deliveries to its listener. Move-only.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {}
    Subscription(Subscription &&other) noexcept
        : m_cancel(std::exchange(other.m_cancel, nullptr))
    {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, nullptr)) {
            cancel();
        }
    }

    bool isActive() const { return static_cast<bool>(m_cancel); }

    /// Hands the cancel function to another owner (a `Listeners` registry);
    /// this handle no longer cancels anything.
    std::function<void()> release() { return std::exchange(m_cancel, nullptr); }

private:
    std::function<void()> m_cancel;
};

} // namespace orbilume::core
