#include "firmware_status_adapters.h"

#include "domain/domain_error.h"
#include "infrastructure/orbilume_connection/firmware_update_status_read.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

namespace orbilume::app {

namespace {

QCoro::Task<> refuse()
{
    throw domain::DomainErrorException(domain::DomainError::unknown);
    co_return;
}

} // namespace

GatewayFirmwareStatusAdapter::GatewayFirmwareStatusAdapter(
    std::shared_ptr<infrastructure::ISystemRestApi> systemApi)
    : m_systemApi(std::move(systemApi))
{}

QCoro::Task<> GatewayFirmwareStatusAdapter::updateFirmware(domain::Firmware, std::function<void()>)
{
    return refuse();
}

QCoro::Task<> GatewayFirmwareStatusAdapter::finishFirmwareUpdate()
{
    co_return;
}

QCoro::Task<domain::FirmwareUpdateInformation>
GatewayFirmwareStatusAdapter::getFirmwareUpdateInformation(bool increasedTimeout)
{
    // Nothing is served by this program, so no kilobytes were delivered.
    return infrastructure::readFirmwareUpdateInformation(m_systemApi, increasedTimeout, 0);
}

core::Stream<domain::FirmwareUpdateInformation>
GatewayFirmwareStatusAdapter::firmwareUpdateInformation() const
{
    return m_updates.stream();
}

} // namespace orbilume::app
