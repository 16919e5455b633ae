#pragma once

#include "application/platform_interfaces/keep_screen_awake.h"
#include "core/async_mutex.h"
#include "core/clock.h"
#include "core/lifetime.h"

#include <QString>

#include <optional>

namespace orbilume::infrastructure {

/// Keeps the screen awake through the freedesktop screen saver on the
/// session bus ("org.freedesktop.ScreenSaver" `Inhibit` / `UnInhibit`). Where
/// no such service answers (no desktop session), switching does nothing.
/// Switches run one after the other; switching on twice inhibits once.
class ScreenSaverInhibitor final : public application::KeepScreenAwake
{
public:
    /// How long a call on the bus may take.
    static constexpr core::Milliseconds kCallTimeout{3000};

    explicit ScreenSaverInhibitor(core::Clock &clock);
    /// Ends a running inhibition without waiting for the answer.
    ~ScreenSaverInhibitor() override;

    QCoro::Task<> toggle(bool enable) override;

private:
    core::Clock &m_clock;
    /// The cookie of the running inhibition.
    std::optional<uint> m_cookie;
    core::AsyncMutex m_switching;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
