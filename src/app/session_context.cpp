#include "session_context.h"

#include "application/connectivity/wifi_connection_cubit.h"
#include "application/gateway/connected_orbilume_info_cubit.h"
#include "application/navigation/menubar_navigation_cubit.h"
#include "application/session/communication_busy_idle_cubit.h"
#include "application/light_management/input_management/input_assignment_cubit.h"
#include "application/light_management/input_management/input_management_cubit.h"
#include "application/light_management/structure_filter/structure_filter_cubit.h"
#include "application/light_management/structure_filter/structure_filter_side_sheet_cubit.h"
#include "l10n/app_localizations.h"
#include "presentation/kit/structure/qv_structure_filter_side_sheet.h"
#include "application/session/session_health_cubit.h"
#include "core/detach.h"
#include "core/service_registry.h"
#include "presentation/kit/dialogs/qv_connection_error_dialogs.h"
#include "presentation/shell/app_state_holders.h"
#include "presentation/shell/session_page_sources.h"

namespace orbilume::app {

SessionContext::SessionContext(core::ServiceRegistry &registry,
                               presentation::AppStateHolders &appHolders, Actions actions)
    : m_registry(&registry)
{
    auto health = registry.get<application::SessionHealthCubit>();
    auto info = registry.get<application::ConnectedOrbilumeInfoCubit>();
    m_navigation = registry.get<application::MenubarNavigationCubit>();
    m_communication = registry.get<application::CommunicationBusyIdleCubit>();
    m_showOrbilumeInfo = [info] { info->showConnectedOrbilumeInfo(); };
    m_closers = {
        [health] { core::detachClose(health, QStringLiteral("closing session health")); },
        [info] { core::detachClose(info, QStringLiteral("closing gateway information")); },
        [navigation = m_navigation] {
            core::detachClose(navigation, QStringLiteral("closing menu-bar navigation"));
        },
        [communication = m_communication] {
            core::detachClose(communication, QStringLiteral("closing communication activity"));
        },
    };
    // The Wi-Fi holder is app-wide; the sources only read it.
    std::shared_ptr<application::WifiConnectionCubit> wifi(
        &appHolders.get<application::WifiConnectionCubit>(),
        [](application::WifiConnectionCubit *) {});
    m_pageSources = std::make_shared<presentation::SessionPageSources>(
        presentation::SessionPageSources::Holders{wifi, health, info, std::move(actions.disconnect),
                                                  std::move(actions.reconnect)});
    m_sources = m_pageSources;
    m_errorDialogs = registry.get<presentation::QvConnectionErrorDialogs>();
}

void SessionContext::showOrbilumeInfo() const
{
    m_showOrbilumeInfo();
}

std::shared_ptr<application::StructureFilterCubit> SessionContext::structureFilter() const
{
    if (!m_structureFilter) {
        m_structureFilter = m_registry->get<application::StructureFilterCubit>();
    }
    return m_structureFilter;
}

std::shared_ptr<application::InputAssignmentCubit> SessionContext::inputAssignment() const
{
    if (!m_inputAssignment) {
        m_inputAssignment = m_registry->get<application::InputAssignmentCubit>();
        m_pageSources->followInputAssignment(m_inputAssignment);
    }
    return m_inputAssignment;
}

std::shared_ptr<application::InputManagementCubit> SessionContext::inputManagement() const
{
    if (!m_inputManagement) {
        m_inputManagement = m_registry->get<application::InputManagementCubit>();
    }
    return m_inputManagement;
}

presentation::StructureFilterSources SessionContext::structureFilterSources() const
{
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
    for (const auto &close : m_closers) {
        close();
    }
    if (m_structureFilter) {
        core::detachClose(m_structureFilter, QStringLiteral("closing structure filter"));
    }
    if (m_inputAssignment) {
        core::detachClose(m_inputAssignment, QStringLiteral("closing input assignment"));
    }
    if (m_inputManagement) {
        core::detachClose(m_inputManagement, QStringLiteral("closing input management"));
    }
}

} // namespace orbilume::app
