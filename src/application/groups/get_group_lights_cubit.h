#pragma once

#include "application/devices/get_lights_cubit.h"

namespace orbilume::application {

/// The lights of one group for the group-details page. Reloads them after a
/// rename, a creation, a move of lights and any change of all groups (a
/// deletion among them); a recolour or a parameter change does not.
class GetGroupLightsCubit : public GetLightsCubit
{
public:
    GetGroupLightsCubit(std::shared_ptr<domain::GroupRepository> groups,
                        std::shared_ptr<domain::LogicalDeviceRepository> devices,
                        const core::EventBus &bus);

    QCoro::Task<> loadGroupLights(QString groupId);
    QCoro::Task<> updateGroupLights();

    const std::optional<QString> &groupId() const { return m_groupId; }

private:
    std::optional<QString> m_groupId;
};

} // namespace orbilume::application
