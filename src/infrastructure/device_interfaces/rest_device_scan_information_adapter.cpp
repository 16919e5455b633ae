/*
 * Reads bus-scan state over REST and converts each answer into the domain's scan information. The
 * two conversion members hand off to free coroutines, which await the API and pass each record
 * through the static scanInformationFromDeviceScan. The gateway-wide scan skips that step and is
 * returned as the API delivers it.
 */
#include "rest_device_scan_information_adapter.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

// The conversions keep the API alive through a copy of its pointer and touch
// nothing of the adapter after the read, so the adapter may go meanwhile.

QCoro::Task<core::OrderedMap<QString, domain::InterfaceScanInformation>>
readScanInformationOf(std::shared_ptr<IDeviceInterfaceRestApi> api,
                      core::OrderedSet<QString> interfaceIds)
{
    auto reading = api->getInterfaceDeviceScans(std::move(interfaceIds));
    const auto scans = co_await reading;
    core::OrderedMap<QString, domain::InterfaceScanInformation> result;
    // The result is keyed by the ids in the answer, not by those asked for, so an id the answer
    // lacks is simply missing from the map.
    for (const auto &[id, scan] : scans) {
        result.set(id, RestDeviceScanInformationAdapter::scanInformationFromDeviceScan(scan));
    }
    co_return result;
}

QCoro::Task<domain::InterfaceScanInformation>
readScanInformation(std::shared_ptr<IDeviceInterfaceRestApi> api, QString interfaceId)
{
    auto reading = api->getInterfaceDeviceScan(std::move(interfaceId));
    const dto::InterfaceDeviceScan scan = co_await reading;
    co_return RestDeviceScanInformationAdapter::scanInformationFromDeviceScan(scan);
}

} // namespace

RestDeviceScanInformationAdapter::RestDeviceScanInformationAdapter(
    std::shared_ptr<IDeviceInterfaceRestApi> api)
    : m_api(std::move(api))
{}

QCoro::Task<core::OrderedMap<QString, domain::InterfaceScanInformation>>
RestDeviceScanInformationAdapter::getScanInformationOfInterfaces(
    core::OrderedSet<QString> interfaceIds)
{
    // This member is no coroutine itself: passing m_api by value puts a copy of the pointer into
    // the coroutine's own frame, so nothing there depends on `this`.
    return readScanInformationOf(m_api, std::move(interfaceIds));
}

QCoro::Task<domain::InterfaceScanInformation>
RestDeviceScanInformationAdapter::getScanInformationByDeviceInterfaceId(QString interfaceId)
{
    return readScanInformation(m_api, std::move(interfaceId));
}

QCoro::Task<dto::DeviceScan> RestDeviceScanInformationAdapter::getDeviceScanInformation()
{
    return m_api->getDeviceScan();
}

// deviceCount comes from foundDevices and is not summed from the kinds: 12 found devices with 8
// lights and 3 sensors give 12, not 11. The text comparison is case-sensitive, so "PartialScan" or
// an empty mode yields a full scan.
domain::InterfaceScanInformation RestDeviceScanInformationAdapter::scanInformationFromDeviceScan(
    const dto::InterfaceDeviceScan &scan)
{
    // Only the exact text marks a partial scan; the gateway writes other
    // spellings for full scans.
    return domain::InterfaceScanInformation{
        .type = scan.mode() == u"partialscan"_s ? domain::InterfaceScanType::partial
                                                : domain::InterfaceScanType::full,
        .active = scan.active(),
        .progress = int(scan.progress()),
        .deviceCount = int(scan.foundDevices()),
        .lightCount = int(scan.specificDeviceCount().lights()),
        .sensorCount = int(scan.specificDeviceCount().sensors()),
        .switchCount = int(scan.specificDeviceCount().switches()),
    };
}

} // namespace orbilume::infrastructure
