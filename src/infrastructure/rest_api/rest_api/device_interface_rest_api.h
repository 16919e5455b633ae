#pragma once

#include "core/lifetime.h"
#include "core/ordered_map.h"
#include "core/ordered_set.h"
#include "infrastructure/rest_api/dto/dali_ethernet_dto.h"
#include "infrastructure/rest_api/dto/dali_interface_dto.h"
#include "infrastructure/rest_api/dto/device_scan_dto.h"
#include "infrastructure/rest_api/rest_api/rest_endpoint.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace orbilume::core {
class Clock;
}

namespace orbilume::infrastructure {

/// An Ethernet DALI gateway to take into or out of use. An empty IP address
/// means the gateway has none to give.
struct ManageEthernetDeviceInterfaceRequestData
{
    QString ipAddress;
    QString macAddress;
    int port = 0;

    bool operator==(const ManageEthernetDeviceInterfaceRequestData &) const = default;
};

/// The gateway's DALI module below "rest/mods/dali": the DALI interfaces, their
/// bus scans and the gateway-wide device scan, the details of interface
/// instances, the Ethernet DALI gateways with their firmware update, and the
/// power-supply mode of an interface.
///
/// A non-2xx status throws `DomainErrorException` with the status's error, an
/// answer of the wrong shape throws it with `wrongObjectType`. A batch throws
/// for its first message answered outside 200..299 and returns nothing then.
class IDeviceInterfaceRestApi
{
public:
    /// How long a post of several Ethernet gateways lets the gateway settle
    /// before its answer is looked at.
    static constexpr std::chrono::seconds kEthernetSettleTime{1};

    virtual ~IDeviceInterfaceRestApi() = default;

    virtual QCoro::Task<dto::DaliInterfaces> getDaliInterfaces() = 0;
    virtual QCoro::Task<dto::InterfaceDeviceScan> getInterfaceDeviceScan(QString interfaceId) = 0;
    /// The bus-scan state of every interface, read in one batch.
    virtual QCoro::Task<core::OrderedMap<QString, dto::InterfaceDeviceScan>>
    getInterfaceDeviceScans(core::OrderedSet<QString> interfaceIds) = 0;
    /// A status of 500 raises no session error (it still throws).
    virtual QCoro::Task<> startDeviceScan(QString interfaceId, bool fullScan) = 0;
    virtual QCoro::Task<dto::DeviceScan> getDeviceScan() = 0;
    /// The details of each instance url (as the gateway gave it), read in one
    /// batch, keyed by the url's last segment.
    virtual QCoro::Task<core::OrderedMap<QString, dto::DaliInstanceDetails>>
    getInstanceDetails(core::OrderedSet<QString> instanceUrls) = 0;
    virtual QCoro::Task<dto::DaliEthernetInterfaceDetailsList>
    getDaliEthernetInterfaceDetailsList() = 0;
    virtual QCoro::Task<dto::DaliEthernetInterfaceUpdateList>
    getDaliEthernetInterfaceUpdateList() = 0;
    /// Starts the firmware update of the Ethernet DALI gateways.
    virtual QCoro::Task<> postDaliEthernetInterfaceUpdate() = 0;
    /// Takes the Ethernet gateways into use in one request. With more than one
    /// entry the answer is looked at only after `kEthernetSettleTime`.
    virtual QCoro::Task<>
    postEthernetDeviceInterfaces(QList<ManageEthernetDeviceInterfaceRequestData> interfaces) = 0;
    virtual QCoro::Task<>
    deleteEthernetDeviceInterface(ManageEthernetDeviceInterfaceRequestData interface) = 0;
    /// Writes `body` (the power-supply mode, or the empty text) to the
    /// interface. The gateway answers 402 for an interface that has no
    /// switchable power supply; that answer counts as success.
    virtual QCoro::Task<> putDaliInterfaceUpdate(QString interfaceId, QString body) = 0;
};

class DeviceInterfaceRestApi final : public IDeviceInterfaceRestApi
{
public:
    /// `clock` must outlive every running operation (the program's clock).
    DeviceInterfaceRestApi(std::shared_ptr<IRestCaller> restCaller,
                           std::shared_ptr<ApiUtils> apiUtils, core::Clock &clock);

    QCoro::Task<dto::DaliInterfaces> getDaliInterfaces() override;
    QCoro::Task<dto::InterfaceDeviceScan> getInterfaceDeviceScan(QString interfaceId) override;
    QCoro::Task<core::OrderedMap<QString, dto::InterfaceDeviceScan>>
    getInterfaceDeviceScans(core::OrderedSet<QString> interfaceIds) override;
    QCoro::Task<> startDeviceScan(QString interfaceId, bool fullScan) override;
    QCoro::Task<dto::DeviceScan> getDeviceScan() override;
    QCoro::Task<core::OrderedMap<QString, dto::DaliInstanceDetails>>
    getInstanceDetails(core::OrderedSet<QString> instanceUrls) override;
    QCoro::Task<dto::DaliEthernetInterfaceDetailsList>
    getDaliEthernetInterfaceDetailsList() override;
    QCoro::Task<dto::DaliEthernetInterfaceUpdateList> getDaliEthernetInterfaceUpdateList() override;
    QCoro::Task<> postDaliEthernetInterfaceUpdate() override;
    QCoro::Task<> postEthernetDeviceInterfaces(
        QList<ManageEthernetDeviceInterfaceRequestData> interfaces) override;
    QCoro::Task<>
    deleteEthernetDeviceInterface(ManageEthernetDeviceInterfaceRequestData interface) override;
    QCoro::Task<> putDaliInterfaceUpdate(QString interfaceId, QString body) override;

private:
    RestEndpoint m_endpoint;
    core::Clock &m_clock;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
