/*
 * Keeps subscribers in a shared list and lets `deliver` run the matching callbacks in order of
 * subscription, each awaited before the next. The subscription returned by `subscribe` carries the
 * removal of its own entry.
 */
#pragma once

#include "application/platform_interfaces/deep_link_listener.h"
#include "core/string_extensions.h"

#include <memory>
#include <vector>

namespace orbilume::test {

/// Deep links a test hands in with `deliver`: each active subscriber whose
/// link has the link's host and path (any letter case) is called in turn.
class FakeDeepLinkListener final : public application::DeepLinkListener
{
public:
    [[nodiscard]] core::Subscription subscribe(application::DeepLinkSubscriber subscriber) override
    {
        auto entry = std::make_shared<application::DeepLinkSubscriber>(std::move(subscriber));
        m_subscribers->push_back(entry);
        // The weak pointer lets a subscription outlive the listener; its cancellation then finds
        // no list and does nothing.
        std::weak_ptr<Subscribers> weak = m_subscribers;
        return core::Subscription([weak, entry] {
            if (auto subscribers = weak.lock()) {
                std::erase(*subscribers, entry);
            }
        });
    }

    qsizetype subscriberCount() const { return qsizetype(m_subscribers->size()); }

    QCoro::Task<> deliver(QUrl link)
    {
        // Callbacks may subscribe or cancel while this is suspended, which would upset a loop over
        // the live list. A subscriber removed midway stays alive in the copy and is still called.
        const Subscribers snapshot = *m_subscribers;
        for (const auto &subscriber : snapshot) {
            if (core::equalsIgnoreCase(subscriber->uri.host(), link.host())
                && core::equalsIgnoreCase(subscriber->uri.path(), link.path())) {
                auto handling = subscriber->callback(link);
                co_await handling;
            }
        }
    }

private:
    using Subscribers = std::vector<std::shared_ptr<application::DeepLinkSubscriber>>;
    std::shared_ptr<Subscribers> m_subscribers = std::make_shared<Subscribers>();
};

} // namespace orbilume::test
