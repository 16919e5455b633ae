/*
 * Remembers one group id and loads that group's lights through the inherited loadLights(). A load
 * starts either from loadGroupLights(), which sets the id, or from the bus listener after certain
 * finished updates. Until an id is set, the listener and updateGroupLights() do nothing.
 */
#include "get_group_lights_cubit.h"

#include "application/utils/group_update_states.h"
#include "core/detach.h"

namespace orbilume::application {

GetGroupLightsCubit::GetGroupLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                                         std::shared_ptr<domain::LogicalDeviceRepository> devices,
                                         const core::EventBus &bus)
    : GetLightsCubit(std::move(groups), std::move(devices))
{
    listenToGroupUpdates(bus, [this](const UpdateState<domain::Group> &update) {
        if (!m_groupId) {
            return;
        }
        const auto *finished = dynamic_cast<const UpdateFinished<domain::Group> *>(&update);
        if (finished == nullptr) {
            return;
        }
        // The update is not compared with m_groupId, so renaming another group reloads these
        // lights too.
        if (dynamic_cast<const RenameGroupFinished *>(finished) != nullptr
            || dynamic_cast<const CreateGroupFinished *>(finished) != nullptr
            || dynamic_cast<const MoveLightsToGroupFinished *>(finished) != nullptr
            || finished->areAllDataAffected) {
            core::detach(updateGroupLights(), QStringLiteral("Group lights"));
        }
    });
}

QCoro::Task<> GetGroupLightsCubit::loadGroupLights(QString groupId)
{
    // Set in a plain function, not in the coroutine, so the id is in place before the load starts.
    m_groupId = std::move(groupId);
    return updateGroupLights();
}

QCoro::Task<> GetGroupLightsCubit::updateGroupLights()
{
    if (!m_groupId) {
        co_return;
    }
    auto loading = loadLights(m_groupId);
    co_await loading;
}

} // namespace orbilume::application
