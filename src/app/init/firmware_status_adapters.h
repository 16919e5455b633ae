#pragma once

#include "core/broadcast_channel.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <memory>

namespace orbilume::infrastructure {
class ISystemRestApi;
}

namespace orbilume::app {

/// The gateway's firmware-update state, read from its OTA resource; serving
/// a package is not part of this program yet, so an update refuses to start.
class GatewayFirmwareStatusAdapter final : public domain::OrbilumeFirmwareUpdateAdapter
{
public:
    explicit GatewayFirmwareStatusAdapter(
        std::shared_ptr<infrastructure::ISystemRestApi> systemApi);

    QCoro::Task<> updateFirmware(domain::Firmware firmware,
                                 std::function<void()> onFileServerError) override;
    QCoro::Task<> finishFirmwareUpdate() override;
    QCoro::Task<domain::FirmwareUpdateInformation>
    getFirmwareUpdateInformation(bool increasedTimeout) override;
    core::Stream<domain::FirmwareUpdateInformation> firmwareUpdateInformation() const override;

private:
    std::shared_ptr<infrastructure::ISystemRestApi> m_systemApi;
    core::BroadcastChannel<domain::FirmwareUpdateInformation> m_updates;
};

/// No firmware packages are delivered with the program yet: the empty package.
class NoLocalFirmwareStorage final : public domain::LocalFirmwareStorage
{
public:
    QCoro::Task<domain::Firmware> getFirmware(domain::FirmwareEdition) override
    {
        co_return domain::Firmware::empty();
    }
    QCoro::Task<domain::FirmwareVersion> getHighestLocalVersion(domain::FirmwareEdition) override
    {
        co_return domain::Firmware::empty().version;
    }
    QCoro::Task<> deleteDownloadedUpdateFiles(domain::FirmwareEdition) override { co_return; }
};

} // namespace orbilume::app
