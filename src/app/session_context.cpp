/*
 * Builds what the pages of one session scope share and hands it out. The constructor makes four
 * holders up front through `holder()`, which asks the registry once per type and records how to
 * close the result, and gives two of them to the page containers' sources. The structure filter,
 * the input assignment and the input management are made only when first asked for. The destructor
 * runs the recorded closings in reverse order.
 */
#include "session_context.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/input_management/input_assignment_cubit.h"
#include "application/input_management/input_management_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/session/session_health_cubit.h"
#include "application/structure_filter/structure_filter_cubit.h"
#include "application/structure_filter/structure_filter_side_sheet_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/session_page_sources.h"

namespace orbilume::app {

SessionContext::SessionContext(core::ServiceRegistry &registry,
                               presentation::AppStateHolders &appHolders, Actions actions,
                               std::shared_ptr<Startup> startup)
    : m_registry(&registry)
    , m_startup(std::move(startup))
{
    auto health = holder<application::SessionHealthCubit>();
    auto info = holder<application::ConnectedOrbilumeInfoCubit>();
    m_navigation = holder<application::MenubarNavigationCubit>();
    m_communication = holder<application::CommunicationBusyIdleCubit>();
    // The lambda shares ownership of the info holder, which has no member of its own here.
    m_showOrbilumeInfo = [info] { info->showConnectedOrbilumeInfo(); };
    // The Wi-Fi holder is app-wide; the sources only read it.
    std::shared_ptr<application::WifiConnectionCubit> wifi(
        &appHolders.get<application::WifiConnectionCubit>(),
        [](application::WifiConnectionCubit *) {});
    // `wifi` has a deleter that does nothing, so dropping its last copy leaves the app-wide holder
    // alive; that holder must outlive these sources.
    m_pageSources = std::make_shared<presentation::SessionPageSources>(
        presentation::SessionPageSources::Holders{wifi, health, info, std::move(actions.disconnect),
                                                  std::move(actions.reconnect)});
    // The same object twice: pages see it by its base type, while `inputAssignment()` needs the
    // concrete one.
    m_sources = m_pageSources;
    m_errorDialogs = registry.get<presentation::QvConnectionErrorDialogs>();
}

void SessionContext::showOrbilumeInfo() const
{
    m_showOrbilumeInfo();
}

std::shared_ptr<application::StructureFilterCubit> SessionContext::structureFilter() const
{
    return holder<application::StructureFilterCubit>();
}

std::shared_ptr<application::InputAssignmentCubit> SessionContext::inputAssignment() const
{
    auto assignment = holder<application::InputAssignmentCubit>();
    // `holder()` returns the same assignment on each call, so the flag keeps the sources from
    // following it again for every page that asks.
    if (!m_followsInputAssignment) {
        m_followsInputAssignment = true;
        m_pageSources->followInputAssignment(assignment);
    }
    return assignment;
}

std::shared_ptr<application::InputManagementCubit> SessionContext::inputManagement() const
{
    return holder<application::InputManagementCubit>();
}

presentation::StructureFilterSources SessionContext::structureFilterSources() const
{
    // The factory below captures the registry pointer and not `this`, so it depends on the
    // registry's lifetime only. The sheet holders it makes do not enter `m_holders`, so the
    // session does not close them.
    core::ServiceRegistry *registry = m_registry;
    return presentation::StructureFilterSources{
        .filter = structureFilter(),
        .makeSheetHolder =
            [registry](application::FilterParams params) {
                return registry->getWithParams<application::StructureFilterSideSheetCubit,
                                               application::FilterParams>(std::move(params));
            },
        .texts = registry->get<l10n::AppLocalizations>(),
    };
}

SessionContext::~SessionContext()
{
    // Newest first, so a holder closes before those made earlier. A destructor cannot await, so
    // each closing runs detached and its coroutine keeps its holder alive until it ends.
    for (auto shared = m_holders.rbegin(); shared != m_holders.rend(); ++shared) {
        shared->close();
    }
}

} // namespace orbilume::app
