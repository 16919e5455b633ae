#pragma once

#include <memory>
#include <vector>

#include <functional>

namespace orbilume::core {
class ServiceRegistry;
}
namespace orbilume::presentation {
class PageContainerSources;
class QvConnectionErrorDialogs;
class AppStateHolders;
} // namespace orbilume::presentation

namespace orbilume::app {

/// What the pages of one session share, made when the session root page
/// opens and closed with it: the page containers' sources over the
/// session's state holders, and the session's error-dialog keeper.
class SessionContext
{
public:
    struct Actions
    {
        std::function<void()> disconnect;
        std::function<void()> reconnect;
    };

    SessionContext(core::ServiceRegistry &registry, presentation::AppStateHolders &appHolders,
                   Actions actions);
    ~SessionContext();
    SessionContext(const SessionContext &) = delete;
    SessionContext &operator=(const SessionContext &) = delete;

    const std::shared_ptr<presentation::PageContainerSources> &sources() const { return m_sources; }
    presentation::QvConnectionErrorDialogs &errorDialogs() const { return *m_errorDialogs; }

private:
    std::vector<std::function<void()>> m_closers;
    std::shared_ptr<presentation::PageContainerSources> m_sources;
    std::shared_ptr<presentation::QvConnectionErrorDialogs> m_errorDialogs;
};

} // namespace orbilume::app
