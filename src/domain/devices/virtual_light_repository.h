/*
 * Declares asynchronous access to the virtual lights and builds the search by interface on top of
 * findAll, so an implementation supplies only the plain reads.
 */
#pragma once

#include "physical_device.h"

#include <QCoro/QCoroTask>

namespace orbilume::domain {

/// The virtual (tunable-white) lights of the gateway.
class VirtualLightRepository
{
public:
    virtual ~VirtualLightRepository() = default;

    virtual QCoro::Task<std::vector<VirtualLight>> findAll() = 0;
    virtual QCoro::Task<std::vector<VirtualLight>> findByIds(core::OrderedSet<QString> ids) = 0;
    virtual QCoro::Task<> reload() = 0;

    /// The virtual lights whose cold-white channel hangs on the interface.
    QCoro::Task<std::vector<VirtualLight>> findByDeviceInterfaceId(QString id)
    {
        auto finding = findAll();
        const std::vector<VirtualLight> all = co_await finding;
        std::vector<VirtualLight> result;
        for (const VirtualLight &light : all) {
            // The lookup gives null for a light without a cold-white channel, and such a light
            // matches no interface. The other channels' interfaces are not considered.
            const PhysicalDevice *coldWhite = light.channels().find(LightChannel::coldWhite);
            if (coldWhite != nullptr && coldWhite->deviceInterfaceId() == id) {
                result.push_back(light);
            }
        }
        co_return result;
    }
};

} // namespace orbilume::domain
