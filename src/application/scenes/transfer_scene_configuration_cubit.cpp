/*
 * Follows the saves of the configuration page and copies the saved values to other groups. The
 * constructor subscribes to the save event and selects the source group; groupSelectionChanged
 * replaces that selection, and transferSettings writes to the selected groups minus the source.
 * State is read again after each co_await, since a save or a new selection may have changed it
 * meanwhile.
 */
#include "transfer_scene_configuration_cubit.h"

#include "scene_configuration_changed_event.h"

#include "core/event_listeners.h"

namespace orbilume::application {

using domain::Group;

TransferSceneConfigurationCubit::TransferSceneConfigurationCubit(
    std::shared_ptr<domain::SceneConfigurationService> service,
    std::shared_ptr<domain::GroupRepository> groupRepository, const core::EventBus &bus,
    domain::LightScene scene, Group currentGroup)
    : StateHolder(TransferSceneConfigurationState{std::move(scene), currentGroup})
    , m_service(std::move(service))
    , m_groupRepository(std::move(groupRepository))
    , m_currentGroup(std::move(currentGroup))
{
    core::listenToEvent<ConfigurationChangedEvent>(
        listeners(), bus,
        [this](const ConfigurationChangedEvent &saved) {
            auto next = state();
            next.transferSceneConfiguration = saved.transferSceneConfiguration;
            // Emitted twice on purpose of order: listeners first see the new values with the old
            // scene, then both new.
            emit(next);
            next.scene = saved.scene;
            emit(next);
        },
        true);
    // Reads the state afresh, so anything the listener has already stored is kept.
    auto next = state();
    next.selectedGroups = core::OrderedSet<Group>{m_currentGroup};
    emit(next);
}

QCoro::Task<>
TransferSceneConfigurationCubit::groupSelectionChanged(core::OrderedSet<QString> groupIds)
{
    auto alive = lifetime().token();
    auto groupRepository = m_groupRepository;
    auto reading = groupRepository->findByIds(std::move(groupIds));
    core::OrderedSet<Group> groups = co_await reading;
    alive.ensure();
    auto next = state();
    next.selectedGroups = std::move(groups);
    emit(next);
}

core::OrderedSet<Group>
TransferSceneConfigurationCubit::getOnlyTargetGroups(const core::OrderedSet<Group> &groups) const
{
    core::OrderedSet<Group> targets;
    for (const Group &group : groups) {
        // Compares ids, not whole groups, so the source is recognised even if its other data has
        // changed. With groups 1, 2, 3 and current group 2, the result is 1, 3.
        if (group.id() != m_currentGroup.id()) {
            targets.insert(group);
        }
    }
    return targets;
}

QCoro::Task<> TransferSceneConfigurationCubit::transferSettings()
{
    if (state().isTransferring) {
        co_return;
    }
    auto alive = lifetime().token();
    auto service = m_service;
    // Fixed before the first suspension, so later selection changes do not affect a running
    // transfer. No selection gives an empty set.
    const auto targets =
        getOnlyTargetGroups(state().selectedGroups.value_or(core::OrderedSet<Group>{}));
    auto next = state();
    next.isTransferring = true;
    next.transferFailure.reset();
    emit(next);
    std::optional<domain::DomainError> failure;
    try {
        auto transferring =
            service->transferConfigurationToOtherGroups(next.scene, m_currentGroup, targets);
        co_await transferring;
    } catch (const domain::DomainErrorException &error) {
        failure = error.error;
    }
    // Failure and success both pass here, so isTransferring is reset either way while the cubit
    // lives.
    if (!alive) {
        co_return;
    }
    auto done = state();
    done.isTransferring = false;
    done.transferFailure = failure;
    emit(done);
}

void TransferSceneConfigurationCubit::clearTemporaryConfiguration()
{
    m_service->clearTemporaryTransferSceneConfiguration();
}

} // namespace orbilume::application
