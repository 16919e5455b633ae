#pragma once

#include "core/ordered_set.h"
#include "domain/devices/basic_switch.h"

#include <QCoro/QCoroTask>

namespace orbilume::infrastructure {

/// What the group repository needs of the pushbutton repository: the
/// pushbuttons in broadcast connection mode, and giving a pushbutton task
/// modules of its own before it joins a group.
class GroupPushbuttons
{
public:
    virtual ~GroupPushbuttons() = default;

    virtual QCoro::Task<core::OrderedSet<domain::BasicSwitch>> getBroadcastSwitches() = 0;
    /// Nothing for a pushbutton that already has modules of its own.
    virtual QCoro::Task<> ensureOwnTaskModuleExists(domain::BasicSwitch pushbutton) = 0;
};

} // namespace orbilume::infrastructure
