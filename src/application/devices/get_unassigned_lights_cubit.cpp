/*
 * Listens to group updates and reloads the lights without a group when a finished update may have
 * changed that set; updates that have not finished are passed over.
 */
#include "get_unassigned_lights_cubit.h"

#include "application/utils/group_update_states.h"
#include "core/detach.h"

namespace orbilume::application {

GetUnassignedLightsCubit::GetUnassignedLightsCubit(
    std::shared_ptr<domain::GroupRepository> groups,
    std::shared_ptr<domain::LogicalDeviceRepository> devices, const core::EventBus &bus)
    : GetLightsCubit(std::move(groups), std::move(devices))
{
    listenToGroupUpdates(bus, [this](const UpdateState<domain::Group> &update) {
        const auto *finished = dynamic_cast<const UpdateFinished<domain::Group> *>(&update);
        if (finished == nullptr) {
            return;
        }
        const auto *moved = dynamic_cast<const MoveLightsToGroupFinished *>(finished);
        // A move that updated one group took its lights from no group, so the set has changed. A
        // move between two groups updates both, giving a size of 2, and needs no reload.
        if (dynamic_cast<const DeleteGroupFinished *>(finished) != nullptr
            || (moved != nullptr && moved->updatedData.size() < 2)
            || finished->areAllDataAffected) {
            core::detach(loadUnassignedLights(), QStringLiteral("Unassigned lights"));
        }
    });
}

QCoro::Task<> GetUnassignedLightsCubit::loadUnassignedLights()
{
    return loadLights(std::nullopt);
}

} // namespace orbilume::application
