#pragma once

#include "core/ordered_set.h"
#include "core/state_holder.h"
#include "domain/threshold_switches/threshold_switch.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

namespace orbilume::core {
class EventBus;
}

namespace orbilume::domain {
class LightSceneRepository;
class ThresholdSwitchRepository;
} // namespace orbilume::domain

namespace orbilume::application {

/// The twilight switches of the automation page and those marked for deletion.
struct ThresholdSwitchOverviewState
{
    /// By name in natural order ignoring case, equal names by id.
    std::vector<domain::ThresholdSwitch> thresholdSwitches;
    core::OrderedSet<domain::ThresholdSwitch> selectedThresholdSwitches;
    bool isSelectionActive = false;

    bool operator==(const ThresholdSwitchOverviewState &) const = default;
};

/// Follows the threshold-switch repository; creates, deletes and switches
/// twilight switches on and off.
class ThresholdSwitchOverviewCubit : public core::StateHolder<ThresholdSwitchOverviewState>
{
public:
    ThresholdSwitchOverviewCubit(std::shared_ptr<domain::ThresholdSwitchRepository> repository,
                                 std::shared_ptr<core::EventBus> eventBus,
                                 std::shared_ptr<domain::LightSceneRepository> sceneRepository);

    /// Creates the switch with its start and stop scenes and announces
    /// those scenes; the list follows the repository.
    QCoro::Task<> createThresholdSwitch(QString name);
    /// Deletes the selected switches one after the other, announces that
    /// every scene may have changed, then ends the selection.
    QCoro::Task<> deleteSelectedThresholdSwitches();
    QCoro::Task<> toggleThresholdSwitch(QString id, bool active);
    /// Adds the switch to the selection or removes it; the selection mode is
    /// on exactly while something is selected.
    void selectThresholdSwitch(const domain::ThresholdSwitch &thresholdSwitch);
    /// Empties the selection, the mode stays.
    void clearSelection();
    /// Empties the selection and ends the mode.
    void disableSelection();

private:
    std::shared_ptr<domain::ThresholdSwitchRepository> m_repository;
    std::shared_ptr<core::EventBus> m_eventBus;
    std::shared_ptr<domain::LightSceneRepository> m_sceneRepository;
};

} // namespace orbilume::application
