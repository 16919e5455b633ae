/*
 * Applies one light parameter to a set of groups in a detached coroutine. Groups whose light
 * functions must stop are deactivated on the repository first, then all of them get the parameter
 * in a second write, and the finished state follows after the settle delay. A domain error in any
 * of these steps ends the run with a failure state instead.
 */
#include "group_parameters_bloc.h"

#include "core/detach.h"
#include "domain/groups/group_repository.h"

#include <algorithm>

namespace orbilume::application {

using domain::Group;

namespace {

// One active function is enough; a group without any function states gives false and is not sent
// for deactivation.
bool shouldDeactivateAutomaticControls(const Group &group)
{
    const auto &states = group.lightFunctionStates();
    return std::any_of(states.begin(), states.end(), [](const auto &entry) {
        return entry.second == domain::LightFunctionState::active;
    });
}

} // namespace

GroupParametersBloc::GroupParametersBloc(std::shared_ptr<domain::GroupRepository> repository,
                                         core::EventBus &bus, core::Clock &clock)
    : UpdateStateHolder(bus)
    , m_repository(std::move(repository))
    , m_clock(clock)
{}

void GroupParametersBloc::add(ChangeGroupParameter event)
{
    core::detach(onChangeGroupParameter(std::move(event)), QStringLiteral("Group parameters"));
}

QCoro::Task<> GroupParametersBloc::onChangeGroupParameter(ChangeGroupParameter event)
{
    auto alive = lifetime().token();
    emit(UpdateInProgress<Group>(event.groups));
    try {
        std::vector<Group> toDeactivate;
        core::OrderedSet<Group> updated;
        for (const Group &original : event.groups) {
            Group group = original;
            if (event.deactivateAutomaticControls && shouldDeactivateAutomaticControls(group)) {
                // The deactivated copy replaces the original, so the parameter below is set on a
                // group that no longer carries the active states.
                group = group.deactivateAllAutomaticControls();
                toDeactivate.push_back(group);
            }
            updated.insert(group.setLightParameter(event.lightParameter));
        }
        // The local pointer keeps the repository alive across the awaits, even if this object goes
        // away meanwhile.
        auto repository = m_repository;
        auto deactivating = repository->deactivateGroupsAutomaticControls(toDeactivate);
        co_await deactivating;
        alive.ensure();
        auto writing = repository->updateGroupsLightParameters(updated.toVector());
        co_await writing;
        alive.ensure();
        auto settling = m_clock.delay(kSettleDelay);
        co_await settling;
        alive.ensure();
        emit(UpdateFinished<Group>(updated));
    } catch (const domain::DomainErrorException &error) {
        alive.ensure();
        emit(UpdateFailure<Group>(error.error));
    }
}

} // namespace orbilume::application
