/*
 * Runs two timer-driven pollers that publish scan progress through broadcast channels. The shared
 * one keeps its interfaces and channels in two maps under the same ids; the detailed one holds a
 * single interface and channel. Each tick is a detached coroutine, so at a co_await the members
 * may change or the streamer may go, which is why lifetime tokens are tested before members are
 * used again. An ended scan passes from the shared tick through finishScanForDeviceInterface and
 * stopPollingDeviceInterfaces to refreshApis, and stopPolling drops the timer once no interface is
 * left.
 */
#include "rest_device_scan_streamer.h"

#include "close_channel.h"

#include "core/detach.h"
#include "core/qv_logger.h"
#include "domain/domain_error.h"
#include "infrastructure/rest_api/cached_rest_api/cached_device_rest_api.h"
#include "infrastructure/rest_api/cached_rest_api/cached_sensor_group_rest_api.h"
#include "infrastructure/rest_api/rest_api/task_module_rest_api.h"

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

namespace {

using domain::DeviceInterface;
using Channel = core::BroadcastChannel<DeviceInterface>;

const QString kSection = u"communication"_s;
/// Names a failing listener of a scan stream in the log.
const QString kStreamName = u"Device scan stream"_s;

void logFailure(const QString &what, const std::exception &error)
{
    core::QvLogger::instance().logData(what + u": "_s + QString::fromUtf8(error.what()),
                                       core::LogLevel::exception, kSection);
}

/// The interface id in a device-scan item's url
/// ("rest/mods/dali/interfaces/<id>/busscan").
QString interfaceIdOfScanUrl(const QString &url)
{
    // In "rest/mods/dali/interfaces/7/busscan" the segments 0 to 3 are "rest", "mods", "dali" and
    // "interfaces", so index 4 holds "7". The count relies on a url without a leading slash, which
    // would add an empty first segment.
    const QStringList segments = url.split(u'/');
    if (segments.size() < 5) {
        throw domain::DomainErrorException(domain::DomainError::wrongObjectType);
    }
    return segments.at(4);
}

DeviceInterface withScanInformation(const DeviceInterface &interface,
                                    domain::InterfaceScanInformation scan)
{
    return interface.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              std::move(scan));
}

} // namespace

RestDeviceScanStreamer::RestDeviceScanStreamer(
    std::shared_ptr<RestDeviceScanInformationAdapter> scanInformation,
    std::shared_ptr<CachedDeviceRestApi> devices, std::shared_ptr<TaskModuleRestApi> taskModules,
    std::shared_ptr<CachedSensorGroupRestApi> sensorGroups, core::Clock &clock)
    : m_scanInformation(std::move(scanInformation))
    , m_devices(std::move(devices))
    , m_taskModules(std::move(taskModules))
    , m_sensorGroups(std::move(sensorGroups))
    , m_clock(clock)
{}

core::Stream<DeviceInterface>
RestDeviceScanStreamer::startDeviceScanStream(DeviceInterface interface)
{
    // Copied out first, because `interface` is moved into the map below while the id is still
    // needed.
    const QString id = interface.id();
    // True for an interface never followed and for one whose channel has closed; in the second
    // case the old map entry is replaced by a fresh channel.
    if (isStreamDone(id)) {
        m_polledInterfaces.set(id, std::move(interface));
        m_scanControllers.set(id, std::make_shared<Channel>(kStreamName));
        // One timer serves all followed interfaces; it is created for the first and again after
        // stopPolling has reset it.
        if (!m_pollTimer) {
            // The token is captured beside `this` and tested first, so a late callback does not
            // reach into a destroyed streamer.
            m_pollTimer.emplace(m_clock, kPollPeriod, [this, alive = m_lifetime.token()] {
                if (alive) {
                    core::detach(executeDeviceScanPoll(), u"Device scan poll"_s);
                }
            });
        }
    }
    // The lookup cannot fail: either an open channel was already there or one was set just above.
    return (*m_scanControllers.find(id))->stream();
}

bool RestDeviceScanStreamer::isStreamDone(const QString &interfaceId) const
{
    const std::shared_ptr<Channel> *controller = m_scanControllers.find(interfaceId);
    return controller == nullptr || (*controller)->isClosed();
}

// One tick of the shared poller. Errors end here, in the log or silently when the streamer has
// gone, because the task is detached and has no caller to receive them.
QCoro::Task<> RestDeviceScanStreamer::executeDeviceScanPoll()
{
    auto alive = m_lifetime.token();
    try {
        auto reading = m_scanInformation->getDeviceScanInformation();
        const dto::DeviceScan scan = co_await reading;
        if (!alive) {
            co_return;
        }
        // Every url is checked before anything is published: a malformed
        // item fails the tick as a whole.
        QStringList ids;
        for (const dto::Item &item : scan.items()) {
            ids.append(interfaceIdOfScanUrl(item.url()));
        }
        // ids holds one entry per scan item in the same order, so index i joins an item with its
        // interface id.
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const dto::Item &item = scan.items().at(i);
            const DeviceInterface *stored = m_polledInterfaces.find(ids.at(i));
            if (stored == nullptr) {
                continue;
            }
            if (!item.isStarted()) {
                // The callee takes the interface by value. It has to, since it removes the very
                // map entry `stored` points to; the pointer is not used again after this call.
                auto finishing = finishScanForDeviceInterface(*stored);
                co_await finishing;
                // The finishing task can also return normally when the streamer has gone, so its
                // return alone does not show that members may still be used.
                if (!alive) {
                    co_return;
                }
                continue;
            }
            DeviceInterface base = *stored;
            // The detailed poller's copy holds what its own reads brought in, while a scan item
            // supplies just the started flag and the progress. Taking that copy as the base
            // carries the detailed values, such as device counts, into this stream too.
            if (m_detailedInterface && m_detailedInterface->id() == base.id()) {
                base = *m_detailedInterface;
                m_polledInterfaces.set(ids.at(i), base);
            }
            // The progressed copy is only published, not written back to m_polledInterfaces; the
            // next tick starts from the stored base again.
            const DeviceInterface progressed = withScanInformation(
                base, base.scanInformation().copyWith(item.isStarted(), int(item.progress())));
            if (const auto *controller = m_scanControllers.find(ids.at(i))) {
                (*controller)->add(progressed);
            }
        }
        // Reached with an empty map when the last scan ended in this tick, or when
        // stopPollingDeviceInterfaces removed the last interface before it.
        if (m_polledInterfaces.isEmpty()) {
            auto stopping = stopPolling();
            co_await stopping;
        }
    } catch (const core::ObjectReleasedError &) {
        // The streamer went while the tick waited; nothing is left to report.
    } catch (const std::exception &error) {
        logFailure(u"Error polling device scan"_s, error);
    }
}

// Reads the final values, publishes them and then closes the stream, in that order, so listeners
// get the result before the end. A failed read is logged and the interface is still dropped, so
// its stream closes without final values.
QCoro::Task<> RestDeviceScanStreamer::finishScanForDeviceInterface(DeviceInterface interface)
{
    auto alive = m_lifetime.token();
    try {
        auto reading = m_scanInformation->getScanInformationByDeviceInterfaceId(interface.id());
        const domain::InterfaceScanInformation scan = co_await reading;
        alive.ensure();
        // Looked up again after the await, since an overlapping tick may have finished and removed
        // this interface meanwhile.
        if (const auto *controller = m_scanControllers.find(interface.id())) {
            (*controller)->add(withScanInformation(interface, scan));
        }
    } catch (const core::ObjectReleasedError &) {
        // Passed on so that the tick ends quietly instead of logging the streamer's end as a read
        // error.
        throw;
    } catch (const std::exception &error) {
        logFailure(u"Error updating scan information"_s, error);
    }
    // A read that failed because the streamer went meanwhile must not touch it.
    if (!alive) {
        co_return;
    }
    auto stopping = stopPollingDeviceInterfaces({interface});
    co_await stopping;
}

QCoro::Task<>
RestDeviceScanStreamer::stopPollingDeviceInterfaces(std::vector<DeviceInterface> interfaces)
{
    auto alive = m_lifetime.token();
    for (const DeviceInterface &interface : interfaces) {
        // A copy of the shared pointer keeps the channel alive for closing after its map entry is
        // gone. Both entries go before the first await, so overlapping ticks no longer find the
        // interface and isStreamDone already answers true. An id that is not followed gives an
        // empty optional and is skipped.
        const std::optional<std::shared_ptr<Channel>> controller =
            m_scanControllers.value(interface.id());
        m_scanControllers.remove(interface.id());
        m_polledInterfaces.remove(interface.id());
        if (controller) {
            auto closing = closeChannel(*controller);
            co_await closing;
            alive.ensure();
        }
    }
    // The poll timer runs on: its next tick finds nothing to follow and stops.
    auto refreshing = refreshApis();
    co_await refreshing;
}

QCoro::Task<> RestDeviceScanStreamer::stopPolling()
{
    auto alive = m_lifetime.token();
    // Reset first, so no further tick starts while the channels close; the empty optional also
    // lets startDeviceScanStream create a new timer.
    m_pollTimer.reset();
    // The channels are copied out before the maps are cleared. The closing loop then works on
    // locals alone and needs no lifetime check until after it.
    const std::vector<std::shared_ptr<Channel>> controllers = m_scanControllers.values();
    m_scanControllers.clear();
    m_polledInterfaces.clear();
    for (const std::shared_ptr<Channel> &controller : controllers) {
        auto closing = closeChannel(controller);
        co_await closing;
    }
    alive.ensure();
    auto refreshing = refreshApis();
    co_await refreshing;
}

QCoro::Task<> RestDeviceScanStreamer::refreshApis()
{
    auto alive = m_lifetime.token();
    m_devices->invalidateList();
    auto reading = m_taskModules->readAll();
    co_await reading;
    alive.ensure();
    m_sensorGroups->invalidateList();
}

core::Stream<DeviceInterface>
RestDeviceScanStreamer::startDetailedDeviceScanStream(DeviceInterface interface)
{
    // The old timer and channel go before the new ones are set up, so just one detailed poller
    // exists. std::exchange empties the member before closing begins, and the closing task owns
    // the channel from then on.
    m_detailedTimer.reset();
    if (m_detailedController) {
        core::detach(closeChannel(std::exchange(m_detailedController, nullptr)),
                     u"Closing the detailed scan stream"_s);
    }
    m_detailedInterface = std::move(interface);
    m_detailedController = std::make_shared<Channel>(kStreamName);
    m_detailedTimer.emplace(m_clock, kPollPeriod, [this, alive = m_lifetime.token()] {
        if (alive) {
            core::detach(executeSingleDeviceScanPoll(), u"Detailed device scan poll"_s);
        }
    });
    return m_detailedController->stream();
}

void RestDeviceScanStreamer::stopDetailedDeviceScanStream()
{
    m_detailedTimer.reset();
    if (m_detailedController) {
        core::detach(closeChannel(std::exchange(m_detailedController, nullptr)),
                     u"Closing the detailed scan stream"_s);
    }
    m_detailedInterface.reset();
}

// One tick of the detailed poller. The channel pointer taken before the read marks which run the
// tick belongs to.
QCoro::Task<> RestDeviceScanStreamer::executeSingleDeviceScanPoll()
{
    auto alive = m_lifetime.token();
    if (!m_detailedInterface) {
        co_return;
    }
    const std::shared_ptr<Channel> controller = m_detailedController;
    const QString id = m_detailedInterface->id();
    std::optional<domain::InterfaceScanInformation> scan;
    try {
        auto reading = m_scanInformation->getScanInformationByDeviceInterfaceId(id);
        scan = co_await reading;
    } catch (const std::exception &) {
        // A failed read ends this tick only; the next one tries again.
        co_return;
    }
    // Stopped, or restarted for another interface, while the read was under way.
    if (!alive || m_detailedController != controller || !m_detailedInterface) {
        co_return;
    }
    // Stored before publishing, so the next detailed tick and the shared poller build on these
    // values.
    m_detailedInterface = withScanInformation(*m_detailedInterface, *scan);
    controller->add(*m_detailedInterface);
    // Checked after the publish, so listeners receive the inactive state as the last value before
    // the stream closes.
    if (!scan->active) {
        stopDetailedDeviceScanStream();
    }
}

} // namespace orbilume::infrastructure
