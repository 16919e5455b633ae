/*
 * Hands `handleUpdate` a function that copies the stored switch with the new flag, and awaits the
 * result.
 */
#include "threshold_switch_repository.h"

namespace orbilume::domain {

QCoro::Task<> ThresholdSwitchRepository::activateThresholdSwitch(QString id, bool active)
{
    auto updating = handleUpdate(
        std::move(id), [active](const ThresholdSwitch &stored) { return stored.copyWith(active); });
    co_await updating;
}

} // namespace orbilume::domain
