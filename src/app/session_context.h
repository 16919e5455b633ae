#pragma once

#include "core/detach.h"
#include "core/service_registry.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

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
/// its pages: the state holders the session's screens share, the page
/// containers' sources over them, and the session's error-dialog keeper.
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
    /// The session's one `Holder` (one of the holders the session's screens
    /// share), asked from the registry at its first use and closed with the
    /// session. Pages given it never close it themselves.
    template<typename Holder>
    std::shared_ptr<Holder> holder() const
    {
        const std::type_index type(typeid(Holder));
        for (const SharedHolder &shared : m_holders) {
            if (shared.type == type) {
                return std::static_pointer_cast<Holder>(shared.holder);
            }
        }
        auto made = m_registry->get<Holder>();
        m_holders.push_back(SharedHolder{
            type, made, [made] {
                core::detach(closeHolder(made), QStringLiteral("closing a session holder"));
            }});
        return made;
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
    struct SharedHolder
    {
        std::type_index type;
        std::shared_ptr<void> holder;
        std::function<void()> close;
    };

    template<typename Holder>
    static QCoro::Task<> closeHolder(std::shared_ptr<Holder> holder)
    {
        auto closing = holder->close();
        co_await closing;
    }

    core::ServiceRegistry *m_registry;
    std::shared_ptr<Startup> m_startup;
    /// In the order they were made; closed newest first.
    mutable std::vector<SharedHolder> m_holders;
    mutable bool m_followsInputAssignment = false;
    std::shared_ptr<presentation::SessionPageSources> m_pageSources;
    std::shared_ptr<presentation::PageContainerSources> m_sources;
    std::shared_ptr<presentation::QvConnectionErrorDialogs> m_errorDialogs;
    std::shared_ptr<application::MenubarNavigationCubit> m_navigation;
    std::shared_ptr<application::CommunicationBusyIdleCubit> m_communication;
    std::function<void()> m_showOrbilumeInfo;
};

} // namespace orbilume::app
