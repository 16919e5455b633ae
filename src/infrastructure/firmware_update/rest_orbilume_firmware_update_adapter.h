#pragma once

#include "core/broadcast_channel.h"
#include "core/clock.h"
#include "core/lifetime.h"
#include "domain/orbilume_system/firmware_ports.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orbilume::infrastructure {

class ISystemRestApi;
class SourceIpAddressResolver;
class UpdateFileServer;

/// Installs firmware on the connected gateway: a gateway short of memory is
/// restarted first; otherwise the PC's file server serves the package and
/// the gateway is told, through its OTA resource, where to fetch it; the
/// OTA resource is then polled (every 3 s for premium firmware, else 11 s)
/// and each state, with the kilobytes served so far, is published. One
/// update per instance; releasing it stops polling and the server.
class RestOrbilumeFirmwareUpdateAdapter final : public domain::OrbilumeFirmwareUpdateAdapter
{
public:
    /// The address of the connected gateway, none without one.
    using GatewayAddress = std::function<std::optional<QString>()>;

    RestOrbilumeFirmwareUpdateAdapter(std::shared_ptr<ISystemRestApi> systemApi,
                                      std::shared_ptr<UpdateFileServer> fileServer,
                                      std::shared_ptr<SourceIpAddressResolver> sourceResolver,
                                      std::shared_ptr<domain::OrbilumeManagementAdapter> management,
                                      std::shared_ptr<domain::LocalFirmwareStorage> storage,
                                      GatewayAddress gatewayAddress, core::Clock &clock);
    ~RestOrbilumeFirmwareUpdateAdapter() override;

    QCoro::Task<> updateFirmware(domain::Firmware firmware,
                                 std::function<void()> onFileServerError) override;
    QCoro::Task<> finishFirmwareUpdate() override;
    QCoro::Task<domain::FirmwareUpdateInformation>
    getFirmwareUpdateInformation(bool increasedTimeout = false) override;
    core::Stream<domain::FirmwareUpdateInformation> firmwareUpdateInformation() const override;
    QCoro::Task<> copyFirmwareAssetsToDocuments() override;

    /// The gateway's free memory in KB; none when it cannot be read.
    QCoro::Task<std::optional<qint64>> getFreeMemoryInKb();

    /// The port the gateway fetches from is the file server's.
    static QString updateUrl(const QString &localAddress, quint16 port, const QString &jsonFileUri);

private:
    QCoro::Task<> upload(std::function<void()> onFileServerError);
    void startPolling();
    void stopPolling();
    void schedulePoll();
    QCoro::Task<> poll();

    std::shared_ptr<ISystemRestApi> m_systemApi;
    std::shared_ptr<UpdateFileServer> m_fileServer;
    std::shared_ptr<SourceIpAddressResolver> m_sourceResolver;
    std::shared_ptr<domain::OrbilumeManagementAdapter> m_management;
    std::shared_ptr<domain::LocalFirmwareStorage> m_storage;
    GatewayAddress m_gatewayAddress;
    core::Clock &m_clock;
    core::BroadcastChannel<domain::FirmwareUpdateInformation> m_information;
    domain::Firmware m_firmware;
    core::Milliseconds m_pollingDuration{11000};
    bool m_polling = false;
    bool m_finished = false;
    core::Timer m_pollTimer;
    core::Lifetime m_lifetime;
};

} // namespace orbilume::infrastructure
