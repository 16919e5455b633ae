/*
 * Keeps a sorted copy of the repository's threshold switches next to a selection, and turns user
 * actions into repository calls. The coroutines that create, delete and toggle never write the
 * list themselves; a change comes back through the listener set up in the constructor. The
 * selection methods copy the current state, alter the copy and emit it whole, so fields they leave
 * alone carry over.
 */
#include "threshold_switch_overview_cubit.h"

#include "application/schedules/start_stop_scenes_announcement.h"
#include "application/utils/update_state.h"
#include "core/event_bus.h"
#include "core/state_listeners.h"
#include "domain/scenes/light_scene_repository.h"
#include "domain/threshold_switches/threshold_switch_repository.h"

#include <algorithm>

namespace orbilume::application {

ThresholdSwitchOverviewCubit::ThresholdSwitchOverviewCubit(
    std::shared_ptr<domain::ThresholdSwitchRepository> repository,
    std::shared_ptr<core::EventBus> eventBus,
    std::shared_ptr<domain::LightSceneRepository> sceneRepository)
    : core::StateHolder<ThresholdSwitchOverviewState>({})
    , m_repository(std::move(repository))
    , m_eventBus(std::move(eventBus))
    , m_sceneRepository(std::move(sceneRepository))
{
    core::listenToState<core::OrderedSet<domain::ThresholdSwitch>>(
        listeners(), *m_repository,
        [this](const core::OrderedSet<domain::ThresholdSwitch> &switches) {
            ThresholdSwitchOverviewState next = state();
            // Only the list is replaced; the selection and its mode survive a repository change.
            next.thresholdSwitches.assign(switches.begin(), switches.end());
            std::sort(next.thresholdSwitches.begin(), next.thresholdSwitches.end(),
                      domain::EntityLess());
            emit(std::move(next));
        });
}

QCoro::Task<> ThresholdSwitchOverviewCubit::createThresholdSwitch(QString name)
{
    // The repositories and the bus live in the session scope, which outlives
    // the tab's holder: they are held here, not reached through it.
    auto repository = m_repository;
    auto scenes = m_sceneRepository;
    auto bus = m_eventBus;
    auto creating = repository->createByName(std::move(name));
    const domain::ThresholdSwitch created = co_await creating;
    // The announcement needs the id of the created switch, so it can start only after the creation
    // has finished.
    auto announcing = announceStartStopScenes(repository, scenes, bus, created.id());
    co_await announcing;
}

QCoro::Task<> ThresholdSwitchOverviewCubit::deleteSelectedThresholdSwitches()
{
    // Taken before the first suspension, because the holder may be released while a deletion runs.
    auto alive = lifetime().token();
    auto repository = m_repository;
    auto bus = m_eventBus;
    // A copy, so selecting or clearing during the awaits doesn't disturb the loop. If a deletion
    // throws, the remaining switches are not tried, nothing is announced and the selection stays.
    const core::OrderedSet<domain::ThresholdSwitch> selected = state().selectedThresholdSwitches;
    for (const domain::ThresholdSwitch &thresholdSwitch : selected) {
        auto deleting = repository->delete_(thresholdSwitch.id());
        co_await deleting;
    }
    // Fired through the local bus pointer before the lifetime check, so other listeners hear of
    // the deletions even when this holder is gone.
    bus->fire(UpdateFinished<domain::LightScene>::allDataAffected());
    if (alive) {
        disableSelection();
    }
}

QCoro::Task<> ThresholdSwitchOverviewCubit::toggleThresholdSwitch(QString id, bool active)
{
    auto repository = m_repository;
    auto activating = repository->activateThresholdSwitch(std::move(id), active);
    co_await activating;
}

void ThresholdSwitchOverviewCubit::selectThresholdSwitch(
    const domain::ThresholdSwitch &thresholdSwitch)
{
    ThresholdSwitchOverviewState next = state();
    // Removal doubles as the membership test. Selecting A, B and A again leaves only B with the
    // mode on; selecting B once more empties the set and ends the mode.
    if (!next.selectedThresholdSwitches.remove(thresholdSwitch)) {
        next.selectedThresholdSwitches.insert(thresholdSwitch);
    }
    next.isSelectionActive = !next.selectedThresholdSwitches.isEmpty();
    emit(std::move(next));
}

void ThresholdSwitchOverviewCubit::clearSelection()
{
    ThresholdSwitchOverviewState next = state();
    next.selectedThresholdSwitches = {};
    emit(std::move(next));
}

void ThresholdSwitchOverviewCubit::disableSelection()
{
    ThresholdSwitchOverviewState next = state();
    next.selectedThresholdSwitches = {};
    next.isSelectionActive = false;
    emit(std::move(next));
}

} // namespace orbilume::application
