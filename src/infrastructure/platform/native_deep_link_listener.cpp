/*
 * Distributes incoming links to the subscribers whose host and path match, one after another in
 * the order they were added. The link stream is first listened to when someone subscribes. Stream
 * handler and returned subscriptions hold the subscriber list only weakly, so they do nothing to
 * it once the listener is gone. Each entry counts its live subscriptions and leaves the list when
 * the count reaches zero.
 */
#include "native_deep_link_listener.h"

#include "core/detach.h"
#include "core/qv_logger.h"
#include "core/string_extensions.h"

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using application::DeepLinkSubscriber;

NativeDeepLinkListener::NativeDeepLinkListener(core::Stream<QUrl> uriLinkStream)
    : m_uriLinkStream(std::move(uriLinkStream))
    , m_entries(std::make_shared<Entries>())
{}

NativeDeepLinkListener::~NativeDeepLinkListener() = default;

core::Subscription NativeDeepLinkListener::subscribe(DeepLinkSubscriber subscriber)
{
    if (!m_linkSubscription.isActive()) {
        std::weak_ptr<Entries> weak = m_entries;
        m_linkSubscription = m_uriLinkStream.listen([weak](const QUrl &link) {
            if (auto entries = weak.lock()) {
                // Each link walks the subscribers of the moment on its own.
                core::detach(handleLink(*entries, link), u"Handling an incoming link"_s);
            }
        });
    }

    // Equal subscribers share one entry. Subscribing the same one twice gives a count of 2 and
    // still one callback per link; the first release leaves 1, the second removes the entry.
    auto it = std::find_if(m_entries->begin(), m_entries->end(), [&subscriber](const auto &entry) {
        return entry->subscriber == subscriber;
    });
    std::shared_ptr<Entry> entry;
    if (it != m_entries->end()) {
        entry = *it;
    } else {
        entry = std::make_shared<Entry>(Entry{std::move(subscriber)});
        m_entries->push_back(entry);
    }
    ++entry->handles;

    std::weak_ptr<Entries> weakEntries = m_entries;
    return core::Subscription([weakEntries, entry] {
        // The count drops even when the list is gone, because the subscription owns a share of the
        // entry; a walk still under way reads it to skip ended subscriptions.
        if (--entry->handles > 0) {
            return;
        }
        if (auto entries = weakEntries.lock()) {
            std::erase(*entries, entry);
        }
    });
}

bool NativeDeepLinkListener::matches(const DeepLinkSubscriber &subscriber, const QUrl &link)
{
    // Host and path both lower-cased; scheme and query do not count.
    return core::equalsIgnoreCase(subscriber.uri.host(), link.host())
           && core::equalsIgnoreCase(subscriber.uri.path(), link.path());
}

// Takes the list by value: a callback may subscribe or unsubscribe while it is awaited, which
// changes the shared list. The copy keeps the loop valid and the entries alive; a subscriber added
// meanwhile does not get this link.
QCoro::Task<> NativeDeepLinkListener::handleLink(Entries subscribers, QUrl link)
{
    // The try surrounds the whole loop, so the first callback that throws ends the walk for this
    // link; the next link starts a new one.
    try {
        for (const auto &entry : subscribers) {
            // A subscription that ended while an earlier callback ran is not
            // called: its owner may be gone.
            if (entry->handles > 0 && matches(entry->subscriber, link)) {
                auto handling = entry->subscriber.callback(link);
                co_await handling;
            }
        }
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"Failed to handle subscriber: "_s
                                           + QString::fromUtf8(error.what()));
    } catch (...) {
        core::QvLogger::instance().logData(u"Failed to handle subscriber: unknown error"_s);
    }
}

} // namespace orbilume::infrastructure
