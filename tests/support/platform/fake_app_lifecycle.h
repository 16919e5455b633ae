/*
 * Passes each state given to `report` to the streams that `changes` hands out, through one
 * broadcast channel, so a test can play the platform's part.
 */
#pragma once

#include "application/platform_interfaces/app_lifecycle.h"
#include "core/broadcast_channel.h"

namespace orbilume::test {

/// A lifecycle whose changes the test reports.
class FakeAppLifecycle final : public application::IAppLifecycle
{
public:
    void report(application::AppLifecycleState state) { m_channel.add(state); }
    core::Stream<application::AppLifecycleState> changes() const override
    {
        return m_channel.stream();
    }

private:
    core::BroadcastChannel<application::AppLifecycleState> m_channel;
};

} // namespace orbilume::test
