#pragma once

#include "application/utils/update_state_holder.h"
#include "core/clock.h"
#include "domain/groups/group.h"

#include <memory>

namespace orbilume::domain {
class GroupRepository;
}

namespace orbilume::application {

/// Apply one light parameter to a set of groups, switching their running
/// automatic light functions to manual first when asked to.
struct ChangeGroupParameter
{
    core::OrderedSet<domain::Group> groups;
    domain::LightParameter lightParameter;
    bool deactivateAutomaticControls = false;
};

/// Switches, dims and tunes groups. Every event is handled as soon as it
/// arrives (no busy guard), so the states of two events may interleave;
/// every state also goes to the event bus, where the group lists mark and
/// reload the groups.
class GroupParametersBloc : public UpdateStateHolder<domain::Group>
{
public:
    /// Lets the gateway's answers and the repositories' change notices
    /// settle before the finished state reaches the screens.
    static constexpr core::Milliseconds kSettleDelay{100};

    GroupParametersBloc(std::shared_ptr<domain::GroupRepository> repository, core::EventBus &bus,
                        core::Clock &clock);

    /// Starts handling the event; its outcome arrives as states.
    void add(ChangeGroupParameter event);

private:
    QCoro::Task<> onChangeGroupParameter(ChangeGroupParameter event);

    std::shared_ptr<domain::GroupRepository> m_repository;
    core::Clock &m_clock;
};

} // namespace orbilume::application
