/*
 * Sends commands on DALI lines to the gateway over REST and publishes a state that tells whether a
 * scan or a firmware update runs. Starting either sets the state before the request goes out; the
 * way back to `idle` is a watcher on the scan or progress stream, or `stopUpdateProgress`. After a
 * full scan, a change of the lanes in use or a finished update, the caches concerned are
 * invalidated. Coroutines that use members after a wait take a token of `m_lifetime` first and
 * check it on resuming, since the adapter may be gone by then.
 */
#include "rest_device_interface_adapter.h"

#include "line_broadcast_light.h"

#include "core/clock.h"
#include "core/detach.h"
#include "domain/domain_error.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_group_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_scene_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/structure_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

using domain::DeviceInterface;
using State = domain::DeviceInterfaceAdapterState;

RestDeviceInterfaceAdapter::RestDeviceInterfaceAdapter(
    std::shared_ptr<IDeviceInterfaceRestApi> interfaces,
    std::shared_ptr<CachedDeviceRestApi> devices, std::shared_ptr<CachedGroupRestApi> groups,
    std::shared_ptr<TaskModuleRestApi> taskModules,
    std::shared_ptr<CachedSensorGroupRestApi> sensorGroups,
    std::shared_ptr<CachedSceneRestApi> scenes,
    std::shared_ptr<RestDeviceScanStreamer> scanStreamer,
    std::shared_ptr<StructureRestApi> structures, core::Clock &clock)
    : m_interfaces(std::move(interfaces))
    , m_devices(std::move(devices))
    , m_groups(std::move(groups))
    , m_taskModules(std::move(taskModules))
    , m_sensorGroups(std::move(sensorGroups))
    , m_scenes(std::move(scenes))
    , m_scanStreamer(std::move(scanStreamer))
    , m_structures(std::move(structures))
    , m_clock(clock)
    , m_stateController(u"Device interface adapter state"_s)
{}

core::Stream<State> RestDeviceInterfaceAdapter::stateStream() const
{
    return m_stateController.stream();
}

void RestDeviceInterfaceAdapter::setCurrentState(State state)
{
    // Published also when equal: every event is news to the listeners.
    m_currentState = state;
    // Published after the member is set, so a listener that asks `currentState()` from its handler
    // already sees the new value.
    m_stateController.add(state);
}

// Nothing in this coroutine sets `idle` again; that is left to the watcher installed by
// `startDeviceScan`. A scan that is not full returns once its request has succeeded. A full one
// also waits for `reloadAfterDelay`, so its caller gets control back at least two seconds later.
QCoro::Task<> RestDeviceInterfaceAdapter::startScan(DeviceInterface line,
                                                    domain::InterfaceScanType type)
{
    auto alive = m_lifetime.token();
    setCurrentState(State::runningDeviceScan);
    const bool full = type == domain::InterfaceScanType::full;
    auto starting = m_interfaces->startDeviceScan(line.id(), full);
    co_await starting;
    alive.ensure();
    if (!full) {
        co_return;
    }
    // A full scan re-addresses the line: what the caches know of it is gone.
    m_devices->invalidateByDeviceInterfaceId(line.id());
    // Only the device cache is dropped by line. These three are dropped whole, so what they hold
    // for other lines goes as well.
    m_groups->invalidateAll();
    m_sensorGroups->invalidateAll();
    m_scenes->invalidateAll();
    auto reloading = reloadAfterDelay();
    co_await reloading;
}

// The answers are discarded here; the reads are made for their effect. They run one after the
// other, so a failure to read the structures skips the task modules. `startScan` awaits this and
// passes a failure on, while `markAsNotInUse` detaches it.
QCoro::Task<> RestDeviceInterfaceAdapter::reloadAfterDelay()
{
    auto alive = m_lifetime.token();
    auto pause = m_clock.delay(kReloadDelay);
    co_await pause;
    alive.ensure();
    auto readingStructures = m_structures->readAll();
    co_await readingStructures;
    alive.ensure();
    auto readingModules = m_taskModules->readAll();
    co_await readingModules;
}

// The adapter listens to the same stream it returns, so the state goes back to `idle` after the
// scan even if the caller stops listening early.
core::Stream<DeviceInterface> RestDeviceInterfaceAdapter::startDeviceScan(DeviceInterface line)
{
    core::Stream<DeviceInterface> stream = m_scanStreamer->startDeviceScanStream(std::move(line));
    waitForDeviceScanStream(stream);
    return stream;
}

void RestDeviceInterfaceAdapter::waitForDeviceScanStream(
    const core::Stream<DeviceInterface> &stream)
{
    // Each watched stream gets its own number, so several lines can be watched at once and a
    // handler removes just its own entry. If the first two scans overlap, they sit under 0 and 1,
    // and the end of the first erases only 0.
    const quint64 key = m_nextWatcher++;
    // The handlers run only while the subscription, a member, exists.
    m_scanWatchers[key] = stream.listen(
        [this, key](const DeviceInterface &line) {
            if (!line.scanInformation().active) {
                setCurrentState(State::idle);
                m_scanWatchers.erase(key);
            }
        },
        [this, key] { m_scanWatchers.erase(key); });
}

// Leaves the adapter state alone: unlike the stream of `startDeviceScan`, this one is not watched.
core::Stream<DeviceInterface>
RestDeviceInterfaceAdapter::startDetailedDeviceScan(DeviceInterface line)
{
    return m_scanStreamer->startDetailedDeviceScanStream(std::move(line));
}

QCoro::Task<> RestDeviceInterfaceAdapter::stopDetailedDeviceScan()
{
    m_scanStreamer->stopDetailedDeviceScanStream();
    co_return;
}

// The caller does not wait for the polling to end, and a failure while stopping does not come back
// through this call.
void RestDeviceInterfaceAdapter::stopScans(const std::vector<DeviceInterface> &lines)
{
    core::detach(m_scanStreamer->stopPollingDeviceInterfaces(lines), u"Stopping device scans"_s);
}

// Success means that the gateway took the request and the settle time has passed. Whether the lane
// really connected is not checked here.
QCoro::Task<> RestDeviceInterfaceAdapter::addDeviceInterfaceByIpMacAndLane(domain::MAC mac,
                                                                           domain::IP ip,
                                                                           domain::DaliLane lane)
{
    auto alive = m_lifetime.token();
    const QList<ManageEthernetDeviceInterfaceRequestData> items{{
        .ipAddress = ip.text(),
        .macAddress = mac.address(),
        .port = domain::port(lane),
    }};
    auto posting = m_interfaces->postEthernetDeviceInterfaces(items);
    co_await posting;
    alive.ensure();
    m_devices->invalidateList();
    // The gateway needs a moment to connect the lane before it is read.
    auto settling = m_clock.delay(kAddedInterfaceSettleTime);
    co_await settling;
    alive.ensure();
}

QCoro::Task<> RestDeviceInterfaceAdapter::markAsInUse(std::vector<DeviceInterface> lines)
{
    auto alive = m_lifetime.token();
    QList<ManageEthernetDeviceInterfaceRequestData> items;
    for (const DeviceInterface &line : lines) {
        if (!line.details()) {
            throw domain::DomainErrorException(domain::DomainError::wrongConfiguration);
        }
        // The address stays empty, so the lane is named by its MAC and port alone; adding a lane
        // by hand sends the IP too.
        items.append({.ipAddress = QString(),
                      .macAddress = line.details()->mac.address(),
                      .port = domain::port(line.details()->lane)});
    }
    auto posting = m_interfaces->postEthernetDeviceInterfaces(items);
    co_await posting;
    alive.ensure();
    m_devices->invalidateList();
}

QCoro::Task<> RestDeviceInterfaceAdapter::markAsNotInUse(std::vector<DeviceInterface> lines)
{
    auto alive = m_lifetime.token();
    // Only Ethernet lanes can be released; a UART line (the gateway's own
    // bus) would be left in use while the command reported success, so the
    // call fails before anything is sent.
    for (const DeviceInterface &line : lines) {
        if (!line.details()) {
            throw domain::DomainErrorException(domain::DomainError::wrongConfiguration);
        }
    }
    // One request per lane, each awaited before the next. If the second of three fails, the first
    // is already released, the third is not requested, and the caller gets the error.
    for (const DeviceInterface &line : lines) {
        auto deleting = m_interfaces->deleteEthernetDeviceInterface(
            {.ipAddress = QString(),
             .macAddress = line.details()->mac.address(),
             .port = domain::port(line.details()->lane)});
        co_await deleting;
        alive.ensure();
    }
    m_devices->invalidateAll();
    m_groups->invalidateAll();
    // Detached, unlike in `startScan`: the release is already done, so the caller neither waits
    // out the delay nor sees a failed reload.
    core::detach(reloadAfterDelay(), u"Reloading after releasing DALI lines"_s);
}

// A line without a power supply mode still sends the request, with an empty body.
QCoro::Task<> RestDeviceInterfaceAdapter::updateDaliPowerSupplyMode(DeviceInterface line)
{
    const QString body =
        line.powerSupplyMode() ? domain::toJsonString(*line.powerSupplyMode()) : QString();
    return m_interfaces->putDaliInterfaceUpdate(line.id(), body);
}

// A line without a broadcast light ends as a success with nothing sent. Otherwise switching comes
// first, and dimming follows only if it succeeded: a parameter with both values makes two
// requests, one with only a brightness makes just the second. A colour temperature is not looked
// at.
QCoro::Task<> RestDeviceInterfaceAdapter::broadcastLightParameter(DeviceInterface line,
                                                                  domain::LightParameter parameter)
{
    auto alive = m_lifetime.token();
    auto finding = findLineBroadcastLight(m_devices, line.id());
    const std::optional<dto::Light> light = co_await finding;
    alive.ensure();
    if (!light) {
        co_return;
    }
    if (parameter.newOnState) {
        auto switching = m_devices->putLightOnState(light->id(), parameter.newOnState->isOn);
        co_await switching;
        alive.ensure();
    }
    if (parameter.newBrightness) {
        auto dimming =
            m_devices->putLightBrightness(light->id(), parameter.newBrightness->daliValue());
        co_await dimming;
    }
}

// Both conditions must hold for the same gateway: a connected one without an update beside a
// disconnected one with an update gives false, as does an empty list. No lifetime token is needed,
// because no member is used after the wait.
QCoro::Task<bool> RestDeviceInterfaceAdapter::isFirmwareUpdateAvailable()
{
    auto reading = m_interfaces->getDaliEthernetInterfaceUpdateList();
    const dto::DaliEthernetInterfaceUpdateList list = co_await reading;
    co_return std::any_of(list.gateways().begin(), list.gateways().end(),
                          [](const dto::DaliEthernetInterfaceUpdateGateway &gateway) {
                              return gateway.isConnected() && gateway.updatePossible();
                          });
}

QCoro::Task<> RestDeviceInterfaceAdapter::updateFirmwares()
{
    auto alive = m_lifetime.token();
    setCurrentState(State::runningGatewayUpdate);
    auto posting = m_interfaces->postDaliEthernetInterfaceUpdate();
    co_await posting;
    alive.ensure();
    // Created at the first update and kept for later ones. It is started only after the gateway
    // has accepted the update, and its stream is watched only once the start has completed.
    if (!m_gatewayUpdateProgressStreamer) {
        m_gatewayUpdateProgressStreamer =
            std::make_unique<RestGatewayUpdateProgressStreamer>(m_interfaces, m_clock);
    }
    auto starting = m_gatewayUpdateProgressStreamer->start();
    co_await starting;
    alive.ensure();
    waitForFirmwareUpdate(m_gatewayUpdateProgressStreamer->stream());
}

// There is one update watcher, not a map as for scans: a further update replaces the earlier
// subscription. The second handler lets go without touching the state.
void RestDeviceInterfaceAdapter::waitForFirmwareUpdate(
    const core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress> &stream)
{
    // The handlers run only while the subscription, a member, exists.
    m_updateWatcher = stream.listen(
        [this](const domain::DeviceInterfaceFirmwareUpdateProgress &progress) {
            if (progress.isFinished) {
                setCurrentState(State::idle);
                m_devices->invalidateAll();
                m_updateWatcher.cancel();
            }
        },
        [this] { m_updateWatcher.cancel(); });
}

// Before the first update has created the streamer, the result is a default-constructed stream. A
// caller who asked that early must ask again once `updateFirmwares` has finished.
core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress>
RestDeviceInterfaceAdapter::updateProgress()
{
    if (!m_gatewayUpdateProgressStreamer) {
        return {};
    }
    return m_gatewayUpdateProgressStreamer->stream();
}

// Publishes `idle` even when no update was ever started, so listeners get an event for each call.
void RestDeviceInterfaceAdapter::stopUpdateProgress()
{
    if (m_gatewayUpdateProgressStreamer) {
        m_gatewayUpdateProgressStreamer->stop();
    }
    setCurrentState(State::idle);
}

} // namespace orbilume::infrastructure
