#pragma once

#include <memory>
#include <vector>

#include <functional>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::application {
class CommunicationBusyIdleCubit;
class InputAssignmentCubit;
class InputManagementCubit;
class MenubarNavigationCubit;
class StructureFilterCubit;
} // namespace orbilume::application
namespace orbilume::presentation {
struct StructureFilterSources;
class PageContainerSources;
class SessionPageSources;
class QvConnectionErrorDialogs;
class AppStateHolders;
} // namespace orbilume::presentation

namespace orbilume::app {

/// What the pages of one session scope share, made when the session root
/// page opens (and again on the new scope of each reload) and closed with
/// its pages: the page containers' sources over the session's state
/// holders, and the session's error-dialog keeper.
class SessionContext
{
public:
    struct Actions
    {
        std::function<void()> disconnect;
        std::function<void()> reconnect;
    };

    /// Whether the session's startup sequence has finished; one for the
    /// session root, kept across its reloads.
    struct Startup
    {
        bool finished = false;
    };

    SessionContext(core::ServiceRegistry &registry, presentation::AppStateHolders &appHolders,
                   Actions actions, std::shared_ptr<Startup> startup = std::make_shared<Startup>());
    ~SessionContext();
    SessionContext(const SessionContext &) = delete;
    SessionContext &operator=(const SessionContext &) = delete;

    const std::shared_ptr<presentation::PageContainerSources> &sources() const { return m_sources; }
    presentation::QvConnectionErrorDialogs &errorDialogs() const { return *m_errorDialogs; }
    /// The navigation between the menu-bar pages, one for the session.
    const std::shared_ptr<application::MenubarNavigationCubit> &navigation() const
    {
        return m_navigation;
    }
    /// The busy and saving flags of the status indicator.
    const std::shared_ptr<application::CommunicationBusyIdleCubit> &communication() const
    {
        return m_communication;
    }
    bool startupFinished() const { return m_startup->finished; }
    void markStartupFinished() const { m_startup->finished = true; }
    /// Publishes the connected gateway's details, which the page containers show.
    void showOrbilumeInfo() const;
    /// The one structure filter of the session's pages, made at first use
    /// (so that the session's repositories exist) and closed with the session.
    std::shared_ptr<application::StructureFilterCubit> structureFilter() const;
    /// What the structure filter's button and side sheet of a page need.
    presentation::StructureFilterSources structureFilterSources() const;
    /// The session's one input assignment and input management, made at
    /// first use and closed with the session; the page containers show the
    /// assignment's plug-and-play notice.
    std::shared_ptr<application::InputAssignmentCubit> inputAssignment() const;
    std::shared_ptr<application::InputManagementCubit> inputManagement() const;

private:
    core::ServiceRegistry *m_registry;
    std::shared_ptr<Startup> m_startup;
    std::vector<std::function<void()>> m_closers;
    mutable std::shared_ptr<application::StructureFilterCubit> m_structureFilter;
    mutable std::shared_ptr<application::InputAssignmentCubit> m_inputAssignment;
    mutable std::shared_ptr<application::InputManagementCubit> m_inputManagement;
    std::shared_ptr<presentation::SessionPageSources> m_pageSources;
    std::shared_ptr<presentation::PageContainerSources> m_sources;
    std::shared_ptr<presentation::QvConnectionErrorDialogs> m_errorDialogs;
    std::shared_ptr<application::MenubarNavigationCubit> m_navigation;
    std::shared_ptr<application::CommunicationBusyIdleCubit> m_communication;
    std::function<void()> m_showOrbilumeInfo;
};

} // namespace orbilume::app
