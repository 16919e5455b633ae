#pragma once

#include "application/platform_interfaces/communication_activity.h"
#include "core/clock.h"
#include "core/state_holder.h"
#include "core/stream.h"
#include "core/subscription.h"

#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::application {

struct CommunicationBusyIdleState
{
    bool isSaving = false;
    bool isBusy = false;

    bool operator==(const CommunicationBusyIdleState &) const = default;
};

/// The two flags of the status indicator: busy while writes are in flight,
/// saving for three seconds after each persistent save has started.
class CommunicationBusyIdleCubit : public core::StateHolder<CommunicationBusyIdleState>
{
public:
    static constexpr core::Milliseconds kSavingShown{3000};

    CommunicationBusyIdleCubit(core::Stream<CommunicationActivity> activity, core::Clock &clock);

    QCoro::Task<> close() override;

private:
    void handle(CommunicationActivity activity);
    /// Clears both flags once the saving indicator has been shown long enough;
    /// each save has its own wait, as signals in between do not shorten it.
    void clearAfterSaving();

    core::Clock &m_clock;
    core::Subscription m_subscription;
    std::vector<core::Timer> m_savingTimers;
};

} // namespace orbilume::application
