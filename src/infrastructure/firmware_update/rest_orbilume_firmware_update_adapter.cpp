/*
 * Runs a firmware update in which the gateway fetches the files from a server on this PC.
 * updateFirmware() first checks the gateway's free memory and either restarts it or starts two
 * detached activities: upload(), which serves the files and announces their URL, and a repeated
 * poll() of the update's state. Both the steps taken here and the poll answers reach subscribers
 * through m_information. finishFirmwareUpdate() stops polling and server, then closes that stream.
 */
#include "rest_orbilume_firmware_update_adapter.h"

#include "update_file_server.h"

#include "core/detach.h"
#include "core/qv_logger.h"
#include "infrastructure/orbilume_connection/firmware_update_status_read.h"
#include "infrastructure/platform/wifi_connection/source_ip_address_resolver.h"
#include "infrastructure/rest_api/rest_api/system_rest_api.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::FirmwareUpdateInformation;
using domain::FirmwareUpdateStateEnum;

namespace {

const QString kSection = u"firmware update"_s;
/// Room the gateway needs beside the firmware itself.
constexpr qint64 kMemoryReserveKb = 6000;

void log(const QString &message, core::LogLevel level)
{
    core::QvLogger::instance().logData(message, level, kSection);
}

} // namespace

RestOrbilumeFirmwareUpdateAdapter::RestOrbilumeFirmwareUpdateAdapter(
    std::shared_ptr<ISystemRestApi> systemApi, std::shared_ptr<UpdateFileServer> fileServer,
    std::shared_ptr<SourceIpAddressResolver> sourceResolver,
    std::shared_ptr<domain::OrbilumeManagementAdapter> management,
    std::shared_ptr<domain::LocalFirmwareStorage> storage, GatewayAddress gatewayAddress,
    core::Clock &clock)
    : m_systemApi(std::move(systemApi))
    , m_fileServer(std::move(fileServer))
    , m_sourceResolver(std::move(sourceResolver))
    , m_management(std::move(management))
    , m_storage(std::move(storage))
    , m_gatewayAddress(std::move(gatewayAddress))
    , m_clock(clock)
{}

// The timer's callback holds a plain this, so the timer must be cancelled before the members go.
// The file server is shared and could outlive the adapter, so it is stopped explicitly.
RestOrbilumeFirmwareUpdateAdapter::~RestOrbilumeFirmwareUpdateAdapter()
{
    stopPolling();
    m_fileServer->stop();
}

QCoro::Task<> RestOrbilumeFirmwareUpdateAdapter::copyFirmwareAssetsToDocuments()
{
    // The storage outlives the adapter (it is the program's one storage).
    std::shared_ptr<domain::LocalFirmwareStorage> storage = m_storage;
    auto copying = storage->copyFirmwareAssetsToApplicationDocuments();
    co_await copying;
}

QString RestOrbilumeFirmwareUpdateAdapter::updateUrl(const QString &localAddress, quint16 port,
                                                     const QString &jsonFileUri)
{
    const QString host = localAddress.contains(u':') ? u'[' + localAddress + u']' : localAddress;
    return u"http://"_s + host + u':' + QString::number(port) + u'/'
           + QString::fromUtf8(QUrl::toPercentEncoding(jsonFileUri, "/"));
}

QCoro::Task<>
RestOrbilumeFirmwareUpdateAdapter::updateFirmware(domain::Firmware firmware,
                                                  std::function<void()> onFileServerError)
{
    auto alive = m_lifetime.token();
    m_firmware = firmware;
    m_pollingDuration = firmware.version.edition() == domain::FirmwareEdition::premium
                            ? core::Milliseconds(3000)
                            : core::Milliseconds(11000);
    auto reading = getFreeMemoryInKb();
    const std::optional<qint64> freeKb = co_await reading;
    // The adapter may have been destroyed during the wait, so this comes before the members are
    // used again.
    alive.ensure();
    // Unknown free memory is treated like too little. With a firmware size of 50000, exactly 56000
    // KB free still leads to a restart; 56001 is enough. This branch starts neither server nor
    // polling.
    if (!freeKb || firmware.size + kMemoryReserveKb >= *freeKb) {
        log(u"Application restart needed to install firmware update."_s, core::LogLevel::info);
        m_information.add(FirmwareUpdateInformation{FirmwareUpdateStateEnum::rebootForMemory});
        core::detach(m_management->reboot(), u"Restarting the gateway for memory"_s);
        co_return;
    }
    log(u"No application restart needed. Installing firmware..."_s, core::LogLevel::info);
    // Published before the first poll starts, so that subscribers see the start ahead of any
    // polled state.
    m_information.add(FirmwareUpdateInformation{FirmwareUpdateStateEnum::started});
    core::detach(upload(std::move(onFileServerError)), u"Serving the firmware"_s);
    startPolling();
}

QCoro::Task<std::optional<qint64>> RestOrbilumeFirmwareUpdateAdapter::getFreeMemoryInKb()
{
    try {
        auto reading = m_systemApi->getSystemInformation();
        const dto::SystemInformation information = co_await reading;
        const auto &system = information.operatingSystem();
        if (!system || !system->memory()) {
            co_return std::nullopt;
        }
        // A failed request and a report without memory data both end as no value, which
        // updateFirmware() answers with a restart. The release of an object is rethrown below, so
        // it does not count as such a failure.
        co_return system->memory()->freeKb();
    } catch (const core::ObjectReleasedError &) {
        throw;
    } catch (const std::exception &error) {
        log(QString::fromUtf8(error.what()), core::LogLevel::exception);
    }
    co_return std::nullopt;
}

QCoro::Task<> RestOrbilumeFirmwareUpdateAdapter::upload(std::function<void()> onFileServerError)
{
    auto alive = m_lifetime.token();
    const std::optional<QString> gateway = m_gatewayAddress();
    std::optional<QString> local;
    // The gateway will connect back to this PC, so the URL needs the local address from which the
    // gateway is reached, not just any address of the machine.
    if (gateway) {
        auto resolving = m_sourceResolver->resolveSourceIpAddress(*gateway);
        local = co_await resolving;
        alive.ensure();
    }
    if (!gateway || !local) {
        log(u"Could not retrieve IP address of network adapter"_s, core::LogLevel::warning);
        co_return;
    }
    const QString jsonFileUri = m_firmware.jsonFileUri;
    const QString localAddress = *local;
    auto systemApi = m_systemApi;
    // The port is known only once the server is ready, so the URL is built in the callback. That
    // may run after the adapter is gone; it therefore captures copies and the token instead of
    // this.
    m_fileServer->start(
        QHostAddress(*gateway),
        [alive, systemApi, localAddress, jsonFileUri](quint16 port) {
            if (!alive) {
                return;
            }
            log(u"Firmware file server ready"_s, core::LogLevel::info);
            dto::OtaUpdate update({.updateInfoUrl = updateUrl(localAddress, port, jsonFileUri),
                                   .lastUpdateMessage = QString(),
                                   .acceptLosingConfiguration = true,
                                   .active = true,
                                   .credentialsSet = false,
                                   .currentSystemVersion = QString()});
            core::detach(systemApi->putOtaUpdate(update), u"Announcing the firmware update"_s);
        },
        [alive, onFileServerError] {
            if (alive && onFileServerError) {
                onFileServerError();
            }
        });
}

void RestOrbilumeFirmwareUpdateAdapter::startPolling()
{
    // Must be set first: the timer's callback and poll() both drop their work while it is false.
    // The direct poll() gives a first state without waiting out the interval of 3 or 11 seconds.
    m_polling = true;
    schedulePoll();
    core::detach(poll(), u"Polling the firmware update"_s);
}

void RestOrbilumeFirmwareUpdateAdapter::stopPolling()
{
    m_polling = false;
    m_pollTimer.cancel();
}

void RestOrbilumeFirmwareUpdateAdapter::schedulePoll()
{
    // Each run arms the next timer before it polls and does not wait for the answer. The interval
    // thus does not depend on the gateway's speed, but polls can overlap: at 3 seconds, an answer
    // taking 5 is still pending when the next poll starts.
    m_pollTimer = m_clock.startTimer(m_pollingDuration, [this] {
        if (m_polling) {
            schedulePoll();
            core::detach(poll(), u"Polling the firmware update"_s);
        }
    });
}

QCoro::Task<> RestOrbilumeFirmwareUpdateAdapter::poll()
{
    // The token is tested first in the condition below because m_polling and m_finished may only
    // be read while the adapter exists.
    auto alive = m_lifetime.token();
    auto reading = getFirmwareUpdateInformation(true);
    const FirmwareUpdateInformation information = co_await reading;
    // An answer after the end of the update has nowhere to go.
    if (alive && m_polling && !m_finished) {
        m_information.add(information);
    }
}

QCoro::Task<> RestOrbilumeFirmwareUpdateAdapter::finishFirmwareUpdate()
{
    if (m_finished) {
        co_return;
    }
    // Set before the wait at the end, so a second call made meanwhile returns at once. Polling and
    // server stop before the stream closes, and poll() drops answers still under way because of
    // this flag.
    m_finished = true;
    stopPolling();
    m_fileServer->stop();
    auto closing = m_information.close();
    co_await closing;
}

QCoro::Task<FirmwareUpdateInformation>
RestOrbilumeFirmwareUpdateAdapter::getFirmwareUpdateInformation(bool increasedTimeout)
{
    // The queued size is read from the file server at the moment of the call, not when the gateway
    // answers.
    return readFirmwareUpdateInformation(m_systemApi, increasedTimeout,
                                         double(m_fileServer->queuedUpdateSizeInKb()));
}

core::Stream<FirmwareUpdateInformation>
RestOrbilumeFirmwareUpdateAdapter::firmwareUpdateInformation() const
{
    return m_information.stream();
}

} // namespace orbilume::infrastructure
