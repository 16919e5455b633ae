#pragma once

#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "domain/device_interfaces/device_interface.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace orbilume::infrastructure {

/// Turns the gateway's bus-scan answers into scan information of interfaces.
/// Holds no state; every call reads the gateway.
class RestDeviceScanInformationAdapter
{
public:
    explicit RestDeviceScanInformationAdapter(std::shared_ptr<IDeviceInterfaceRestApi> api);

    /// The scan information of every interface, from one batch, in the order
    /// of the answer.
    QCoro::Task<core::OrderedMap<QString, domain::InterfaceScanInformation>>
    getScanInformationOfInterfaces(core::OrderedSet<QString> interfaceIds);
    QCoro::Task<domain::InterfaceScanInformation>
    getScanInformationByDeviceInterfaceId(QString interfaceId);
    /// The gateway-wide device scan, unchanged.
    QCoro::Task<dto::DeviceScan> getDeviceScanInformation();

    static domain::InterfaceScanInformation
    scanInformationFromDeviceScan(const dto::InterfaceDeviceScan &scan);

private:
    std::shared_ptr<IDeviceInterfaceRestApi> m_api;
};

} // namespace orbilume::infrastructure
