#include "communication_busy_idle_cubit.h"

#include "core/detach.h"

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
    case CommunicationActivity::busy: emit({state().isSaving, true}); return;
    case CommunicationActivity::saving:
        emit({true, true});
        core::detach(clearAfterSaving(), QStringLiteral("Saving indicator"));
        return;
    case CommunicationActivity::idle:
        if (!state().isSaving) {
            emit({false, false});
        }
        return;
    }
}

QCoro::Task<> CommunicationBusyIdleCubit::clearAfterSaving()
{
    auto alive = lifetime().token();
    auto pause = m_clock.delay(kSavingShown);
    co_await pause;
    if (!alive) {
        co_return;
    }
    emit({false, false});
}

QCoro::Task<> CommunicationBusyIdleCubit::close()
{
    m_subscription.cancel();
    auto closing = StateHolder::close();
    co_await closing;
}

} // namespace orbilume::application
