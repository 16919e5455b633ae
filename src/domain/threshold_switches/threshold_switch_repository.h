#pragma once

#include "threshold_switch.h"

#include "domain/repositories/reactive_repository_old.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The threshold switches of the gateway (threshold-control task modules
/// with their own start and stop scenes).
class ThresholdSwitchRepository : public ReactiveRepositoryOld<ThresholdSwitch>
{
public:
    /// Creates the switch (task module, start and stop scenes) and answers it.
    virtual QCoro::Task<ThresholdSwitch> createByName(QString name) = 0;
    /// The ids of the switch's own start and stop scenes; empty when the id
    /// is no threshold switch.
    virtual QCoro::Task<core::OrderedSet<QString>> getStartStopSceneIds(QString id) = 0;
    /// Reads all threshold switches from the gateway again.
    virtual QCoro::Task<> reload() = 0;
    /// Removes the switch with its start and stop scenes from the gateway and
    /// the state. `delete` is a C++ keyword, hence the trailing underscore.
    virtual QCoro::Task<> delete_(QString id) = 0;

    /// Switches the stored switch on or off; nothing happens when no switch
    /// with the id is stored, and nothing is written when the flag is unchanged.
    QCoro::Task<> activateThresholdSwitch(QString id, bool active);
};

} // namespace orbilume::domain
