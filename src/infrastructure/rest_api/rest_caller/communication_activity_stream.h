#pragma once

#include "communication_monitor.h"

#include "application/platform_interfaces/communication_activity.h"

namespace orbilume::infrastructure {

/// The monitor's busy/idle signals as the state holders see them.
inline core::Stream<application::CommunicationActivity>
communicationActivity(const CommunicationMonitor &monitor)
{
    return monitor.communicationState().map<application::CommunicationActivity>(
        [](const CommunicationBusyIdle &state) {
            switch (state) {
            case CommunicationBusyIdle::busy: return application::CommunicationActivity::busy;
            case CommunicationBusyIdle::saving: return application::CommunicationActivity::saving;
            case CommunicationBusyIdle::idle: break;
            }
            return application::CommunicationActivity::idle;
        });
}

} // namespace orbilume::infrastructure
