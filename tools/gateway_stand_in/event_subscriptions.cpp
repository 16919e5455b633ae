/*
 * Keeps track of which client wants which properties of which resource path, and builds the JSON
 * messages to push to them. Each subscription remembers the value last reported per property. Both
 * ways of producing events update that memory, one for a given value and one by comparing with the
 * resource tree. Sending the returned events is left to the caller.
 */
#include "event_subscriptions.h"

#include "resource_tree.h"

#include <algorithm>

namespace orbilume::tools {

namespace {

using Json = nlohmann::ordered_json;

/// The member `property` of the document at `path`; null when there is none.
Json currentValue(const ResourceTree &tree, const QString &path, const QString &property)
{
    const std::optional<Json> document = tree.get(path);
    if (!document || !document->is_object()) {
        return Json();
    }
    return document->value(property.toStdString(), Json());
}

Json messageOf(const QString &path, const QString &property, const Json &value)
{
    return Json{{"url", path.toStdString()}, {property.toStdString(), value}};
}

} // namespace

void EventSubscriptions::subscribe(const QString &clientId, const QString &user,
                                   const QString &path, const QStringList &properties,
                                   const ResourceTree &tree)
{
    // A client has one subscription per path: subscribing again replaces the old property list
    // instead of adding to it.
    std::erase_if(m_subscriptions, [&](const Subscription &subscription) {
        return subscription.clientId == clientId && subscription.path == path;
    });
    Subscription subscription{clientId, user, path, properties};
    for (const QString &property : properties) {
        // The present value becomes the baseline, so `changesIn` reports only what differs from it
        // later.
        subscription.reported[property.toStdString()] = currentValue(tree, path, property);
    }
    m_subscriptions.push_back(std::move(subscription));
}

void EventSubscriptions::unsubscribeAll(const QString &user)
{
    std::erase_if(m_subscriptions,
                  [&user](const Subscription &subscription) { return subscription.user == user; });
}

std::vector<PushedEvent> EventSubscriptions::eventsFor(const QString &path, const QString &property,
                                                       const Json &value)
{
    std::vector<PushedEvent> events;
    for (Subscription &subscription : m_subscriptions) {
        if (subscription.path == path && subscription.properties.contains(property)) {
            // Reported even when the value is unchanged; recording it keeps `changesIn` from
            // repeating it while the tree holds the same value.
            subscription.reported[property.toStdString()] = value;
            events.push_back({subscription.clientId, messageOf(path, property, value)});
        }
    }
    return events;
}

std::vector<PushedEvent> EventSubscriptions::changesIn(const ResourceTree &tree)
{
    std::vector<PushedEvent> events;
    for (Subscription &subscription : m_subscriptions) {
        for (const QString &property : subscription.properties) {
            const Json value = currentValue(tree, subscription.path, property);
            Json &reported = subscription.reported[property.toStdString()];
            // With 20 reported and 21 in the tree, one event carries 21 and the next call gives
            // none. A null or missing value is skipped and leaves the memory at 21, so a return to
            // 21 is no change.
            if (value != reported && !value.is_null()) {
                reported = value;
                events.push_back(
                    {subscription.clientId, messageOf(subscription.path, property, value)});
            }
        }
    }
    return events;
}

} // namespace orbilume::tools
