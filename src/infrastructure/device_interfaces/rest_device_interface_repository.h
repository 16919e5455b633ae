#pragma once

#include "rest_device_scan_information_adapter.h"

#include "core/lifetime.h"
#include "domain/device_interfaces/device_interface_repository.h"
#include "domain/orbilume_system/orbilume_connection_adapter.h"
#include "infrastructure/rest_api/dto/light_dto.h"
#include "infrastructure/rest_api/rest_api/device_interface_rest_api.h"
#include "infrastructure/rest_api/rest_api/device_rest_api.h"

#include <QHash>

#include <memory>
#include <optional>

namespace orbilume::infrastructure {

/// Reads the DALI interfaces of the connected gateway: on the Wi-Fi edition
/// every DALI instance as a UART line; on the premium edition the Ethernet
/// lanes in use (with their firmware-update possibility) followed, for
/// `findAll`, by the lanes the gateway offers and has not taken. Keeps no
/// entities: every call reads the gateway.
class RestDeviceInterfaceRepository final : public domain::DeviceInterfaceRepository
{
public:
    RestDeviceInterfaceRepository(
        std::shared_ptr<IDeviceInterfaceRestApi> interfaces,
        std::shared_ptr<domain::OrbilumeConnectionAdapter> connection,
        std::shared_ptr<IDeviceRestApi> devices,
        std::shared_ptr<RestDeviceScanInformationAdapter> scanInformation);

    QCoro::Task<std::vector<domain::DeviceInterface>> findAll() override;
    /// Only interfaces in use; available lanes are never part of it.
    QCoro::Task<std::vector<domain::DeviceInterface>>
    findByIds(core::OrderedSet<QString> ids) override;

private:
    using Interfaces = std::vector<domain::DeviceInterface>;

    QCoro::Task<Interfaces> findDeviceInterfaces(std::optional<core::OrderedSet<QString>> ids);
    /// Throws `technicalError` without a connected gateway, `unsupported`
    /// for a gateway without a known edition.
    domain::FirmwareEdition getAndCheckFirmwareEdition() const;
    QCoro::Task<Interfaces> findUartInterfaces(QList<dto::DaliInstance> instances);
    QCoro::Task<Interfaces> findEthernetInterfaces(QList<dto::DaliInstance> instances,
                                                   bool idsGiven);
    QCoro::Task<Interfaces> getInUseEthernetDeviceInterfaces(QList<dto::DaliInstance> instances);
    QCoro::Task<Interfaces> addUpdateInformation(Interfaces interfaces);
    /// The broadcast lights of the lines by interface id; no request when
    /// there is no line.
    QCoro::Task<QHash<QString, dto::Light>> broadcastLightsOf(bool anyLine);
    QCoro::Task<domain::LightParameter> getInterfaceLightParameter(std::optional<dto::Light> light,
                                                                   bool fullScanRunning);

    std::shared_ptr<IDeviceInterfaceRestApi> m_interfaces;
    std::shared_ptr<domain::OrbilumeConnectionAdapter> m_connection;
    std::shared_ptr<IDeviceRestApi> m_devices;
    std::shared_ptr<RestDeviceScanInformationAdapter> m_scanInformation;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
