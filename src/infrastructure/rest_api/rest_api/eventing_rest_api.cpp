/*
 * Subscribes sensors and switches to the gateway's events with one batch of posts, and ends the
 * subscriptions with a single post. The user name comes from the registered gateway object at the
 * time of each subscribe call, so a change of session needs no new API object.
 */
#include "eventing_rest_api.h"

#include "resource_paths.h"

#include "core/service_registry.h"
#include "domain/orbilume_system/orbilume.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// Builds one subscribe message. The registration id and the wanted properties travel in the body,
// while the user name goes into the query: for motion, the body is {"id": ...,
// "subscriptionProperties": ["motionDetected"]}.
BatchedRequest subscription(const QString &path, const QString &registrationId,
                            const QStringList &properties, const QString &username)
{
    Json propertyList = Json::array();
    for (const QString &property : properties) {
        propertyList.push_back(property.toStdString());
    }
    const Json body{{"id", registrationId.toStdString()},
                    {"subscriptionProperties", std::move(propertyList)}};
    return BatchedRequest::post(path, body,
                                QList<QString>{u"subscribe"_s, u"username="_s + username});
}

} // namespace

EventingRestApi::EventingRestApi(std::shared_ptr<IRestCaller> restCaller,
                                 core::ServiceRegistry &registry)
    : m_endpoint(std::move(restCaller))
    , m_registry(registry)
{}

QCoro::Task<> EventingRestApi::postSubscribeDevices(QList<QString> motionSensorIds,
                                                    QList<QString> lightSensorIds,
                                                    QList<QString> switchIds,
                                                    QString registrationId)
{
    // Subscriptions belong to the logged-in user; without a session there is
    // no one to subscribe for, and the lookup throws before anything is sent.
    const QString username = m_registry.get<domain::Orbilume>()->username().text();

    // One message per device: two motion sensors, one light sensor and one switch give four, in
    // that order. Both sensor kinds share an event path and differ only in the property asked for.
    QList<BatchedRequest> messages;
    for (const QString &id : motionSensorIds) {
        messages.append(subscription(paths::sensorsEventUri(id), registrationId,
                                     {u"motionDetected"_s}, username));
    }
    for (const QString &id : lightSensorIds) {
        messages.append(subscription(paths::sensorsEventUri(id), registrationId,
                                     {u"measureValue"_s}, username));
    }
    for (const QString &id : switchIds) {
        messages.append(subscription(paths::switchesEventUri(id), registrationId,
                                     {u"buttonState"_s, u"broadcastConnectionEnabled"_s},
                                     username));
    }
    // Nothing of this object is touched after the await, so no lifetime check follows it.
    auto batching = m_endpoint.batch(messages);
    co_await batching;
}

// Needs neither a session nor a registration id, unlike subscribing, and sends no body.
QCoro::Task<> EventingRestApi::postUnsubscribeAll()
{
    return m_endpoint.write(RequestType::post, paths::unsubscribeAllUri());
}

} // namespace orbilume::infrastructure
