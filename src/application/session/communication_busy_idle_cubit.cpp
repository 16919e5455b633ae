/*
 * Turns a stream of busy, saving and idle signals into the two flags of the state. Busy and saving
 * switch flags on at once; idle switches them off only when no save is being shown, as otherwise
 * the timer started by the save does it.
 */
#include "communication_busy_idle_cubit.h"

namespace orbilume::application {

CommunicationBusyIdleCubit::CommunicationBusyIdleCubit(core::Stream<CommunicationActivity> activity,
                                                       core::Clock &clock)
    : StateHolder(CommunicationBusyIdleState{})
    , m_clock(clock)
{
    const auto alive = lifetime().token();
    m_subscription = activity.listen([this, alive](const CommunicationActivity &signal) {
        if (alive) {
            handle(signal);
        }
    });
}

void CommunicationBusyIdleCubit::handle(CommunicationActivity activity)
{
    switch (activity) {
    // Keeps isSaving as it is, so writes that follow a save do not hide its indicator.
    case CommunicationActivity::busy: emit({state().isSaving, true}); return;
    case CommunicationActivity::saving:
        emit({true, true});
        clearAfterSaving();
        return;
    case CommunicationActivity::idle:
        // An idle one second after a save is dropped; both flags stay on until the timer fires at
        // three seconds.
        if (!state().isSaving) {
            emit({false, false});
        }
        return;
    }
}

void CommunicationBusyIdleCubit::clearAfterSaving()
{
    // A timer, not a waiting coroutine: a wait that never ends (the session
    // closed first) would keep its coroutine frame for the rest of the run.
    std::erase_if(m_savingTimers, [](const core::Timer &timer) { return !timer.isActive(); });
    const auto alive = lifetime().token();
    m_savingTimers.push_back(m_clock.startTimer(kSavingShown, [this, alive] {
        if (alive) {
            emit({false, false});
        }
    }));
}

QCoro::Task<> CommunicationBusyIdleCubit::close()
{
    // The subscription goes first, as a later signal could start a new timer after the list was
    // cleared.
    m_subscription.cancel();
    m_savingTimers.clear();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
