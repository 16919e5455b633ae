/*
 * Assembles what a group details page needs in a test from a logged-in session and its context.
 * The group list is loaded to completion first, then the group itself is read from the repository,
 * and the other holders come from the session's registry. The result keeps a plain pointer to the
 * context's error dialogs, which must outlive it.
 */
#pragma once

#include "logged_in_session.h"

#include "app/session_context.h"
#include "application/device_management/identify_devices_cubit.h"
#include "application/groups/get_group_lights_cubit.h"
#include "application/groups/get_groups_cubit.h"
#include "application/groups/group_lights_management_cubit.h"
#include "application/groups/group_management_cubit.h"
#include "application/selection/selected_lights_cubit.h"
#include "domain/groups/group_repository.h"
#include "presentation/groups/group_details_page.h"

#include <memory>

namespace orbilume::test {

/// What the details page of the group `groupId` reads, on the session's
/// holders, its lights through `lights`; the group list is read first.
inline presentation::GroupDetailsSources
groupDetailsSources(Session &session, const app::SessionContext &context, const QString &groupId,
                    std::shared_ptr<application::GetGroupLightsCubit> lights,
                    presentation::StructureFilterSources filter = {})
{
    auto groups = session.get<application::GetGroupsCubit>();
    runTask(groups->getAllGroups());
    // The looked-up group is dereferenced at once, so groupId must name an existing one.
    // loadLights captures its values by copy and stays callable after this function returns.
    return presentation::GroupDetailsSources{
        .group = *session.get<domain::GroupRepository>()->getById(groupId),
        .groups = groups,
        .lights = lights,
        .loadLights = [lights, groupId] { return lights->loadGroupLights(groupId); },
        .selection = session.get<application::SelectedLightsCubit>(),
        .identify = session.get<application::IdentifyDevicesCubit>(),
        .moving = session.get<application::GroupLightsManagementCubit>(),
        .management = session.get<application::GroupManagementCubit>(),
        .page = context.sources(),
        .errorDialogs = &context.errorDialogs(),
        .filter = std::move(filter),
        .clock = &session.clock,
    };
}

} // namespace orbilume::test
