#pragma once

#include "application/platform_interfaces/deep_link_listener.h"
#include "core/stream.h"

#include <memory>
#include <utility> // before the core headers, which use std::exchange
#include <vector>

namespace orbilume::infrastructure {

/// Hands incoming links of the program's scheme to the subscribers whose
/// link has the same host and path (letter case ignored).
class NativeDeepLinkListener final : public application::DeepLinkListener
{
public:
    /// `uriLinkStream` is the platform's stream of incoming links
    /// (`AppLinksHelper::uriLinkStream`); it is followed from the first subscription on.
    explicit NativeDeepLinkListener(core::Stream<QUrl> uriLinkStream);
    ~NativeDeepLinkListener() override;

    [[nodiscard]] core::Subscription subscribe(application::DeepLinkSubscriber subscriber) override;

    /// Whether `subscriber` wants `link`.
    static bool matches(const application::DeepLinkSubscriber &subscriber, const QUrl &link);

private:
    struct Entry
    {
        application::DeepLinkSubscriber subscriber;
        int handles = 0;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;

    static QCoro::Task<> handleLink(Entries subscribers, QUrl link);

    core::Stream<QUrl> m_uriLinkStream;
    core::Subscription m_linkSubscription;
    std::shared_ptr<Entries> m_entries;
};

} // namespace orbilume::infrastructure
