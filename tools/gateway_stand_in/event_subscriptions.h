#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

namespace orbilume::tools {

class ResourceTree;

/// One message the event socket pushes to a registered client.
struct PushedEvent
{
    /// The id the client registered on its event socket.
    QString clientId;
    /// {"url": resource path, property: value}.
    nlohmann::ordered_json message;
};

/// The event subscriptions clients made through REST: which client (by the
/// id it registers on its event socket) follows which properties of which
/// resource. Each subscription remembers the values it last reported, so
/// that a change of the resource tree becomes events.
class EventSubscriptions
{
public:
    using Json = nlohmann::ordered_json;

    struct Subscription
    {
        QString clientId;
        /// Who signed the subscribing request.
        QString user;
        /// The resource ("rest/devices/controls/switches/31").
        QString path;
        QStringList properties;
        /// The values last reported, by property.
        Json reported = Json::object();
    };

    /// Adds (or renews) the subscription of `clientId` to `properties` of
    /// the resource at `path`; the tree's current values count as reported.
    void subscribe(const QString &clientId, const QString &user, const QString &path,
                   const QStringList &properties, const ResourceTree &tree);
    /// Ends every subscription `user` made.
    void unsubscribeAll(const QString &user);

    /// The events for `property` of `path` set to `value`, one per
    /// subscription that follows it; recorded as reported.
    std::vector<PushedEvent> eventsFor(const QString &path, const QString &property,
                                       const Json &value);
    /// The events for every followed value of the tree that changed since
    /// it was last reported; recorded as reported.
    std::vector<PushedEvent> changesIn(const ResourceTree &tree);

    const std::vector<Subscription> &all() const { return m_subscriptions; }

private:
    std::vector<Subscription> m_subscriptions;
};

} // namespace orbilume::tools
