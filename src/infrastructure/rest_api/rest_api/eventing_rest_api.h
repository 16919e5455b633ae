#pragma once

#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::core {
class ServiceRegistry;
}

namespace orbilume::infrastructure {

/// Subscriptions of devices to the gateway's event socket.
class IEventingRestApi
{
public:
    virtual ~IEventingRestApi() = default;

    /// Subscribes the devices, in one batch, to the event socket known to the
    /// gateway as `registrationId`: motion sensors for "motionDetected", light
    /// sensors for "measureValue", switches for "buttonState" and
    /// "broadcastConnectionEnabled". Throws `DomainErrorException` for the
    /// first message the gateway refuses.
    virtual QCoro::Task<> postSubscribeDevices(QList<QString> motionSensorIds,
                                               QList<QString> lightSensorIds,
                                               QList<QString> switchIds,
                                               QString registrationId) = 0;
    /// Ends every subscription of this client.
    virtual QCoro::Task<> postUnsubscribeAll() = 0;
};

class EventingRestApi final : public IEventingRestApi
{
public:
    /// The subscribing user is the one of the gateway object registered in
    /// `registry` (the session's); `registry` must outlive this API.
    EventingRestApi(std::shared_ptr<IRestCaller> restCaller, core::ServiceRegistry &registry);

    QCoro::Task<> postSubscribeDevices(QList<QString> motionSensorIds,
                                       QList<QString> lightSensorIds, QList<QString> switchIds,
                                       QString registrationId) override;
    QCoro::Task<> postUnsubscribeAll() override;

private:
    RestEndpoint m_endpoint;
    core::ServiceRegistry &m_registry;
};

} // namespace orbilume::infrastructure
