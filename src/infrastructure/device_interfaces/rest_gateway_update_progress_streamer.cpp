/*
 * Tracks a firmware update by comparing repeated reads of the gateway's update list with the names
 * noted at the start. start() opens a channel and fills m_gatewaysToUpdate; each poll updates the
 * flags in that map, publishes the resulting progress and calls stop() once it is finished. A
 * restart replaces the channel, so a stream taken earlier ends and stream() has to be called
 * again.
 */
#include "rest_gateway_update_progress_streamer.h"

#include "close_channel.h"

#include "core/detach.h"
#include "core/qv_logger.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace orbilume::infrastructure {

RestGatewayUpdateProgressStreamer::RestGatewayUpdateProgressStreamer(
    std::shared_ptr<IDeviceInterfaceRestApi> api, core::Clock &clock)
    : m_api(std::move(api))
    , m_clock(clock)
{}

QCoro::Task<> RestGatewayUpdateProgressStreamer::start()
{
    auto alive = m_lifetime.token();
    m_pollTimer.reset();
    if (m_progressController) {
        core::detach(closeChannel(std::exchange(m_progressController, nullptr)),
                     u"Closing the update progress stream"_s);
    }
    // Opened before the first await, so stream() already delivers a live stream while the names
    // are still being collected.
    m_progressController = std::make_shared<Channel>(u"Firmware update progress"_s);
    auto collecting = collectGatewaysThatNeedUpdate();
    co_await collecting;
    alive.ensure();
    // Started only after the collection, because progress is measured against the collected names.
    m_pollTimer.emplace(m_clock, kPollPeriod, [this, alive] {
        if (alive) {
            core::detach(executePoll(), u"Gateway update poll"_s);
        }
    });
}

void RestGatewayUpdateProgressStreamer::stop()
{
    m_pollTimer.reset();
    if (m_progressController) {
        core::detach(closeChannel(std::exchange(m_progressController, nullptr)),
                     u"Closing the update progress stream"_s);
    }
    m_gatewaysToUpdate.clear();
}

core::Stream<domain::DeviceInterfaceFirmwareUpdateProgress>
RestGatewayUpdateProgressStreamer::stream() const
{
    if (!m_progressController) {
        return {};
    }
    return m_progressController->stream();
}

QCoro::Task<> RestGatewayUpdateProgressStreamer::collectGatewaysThatNeedUpdate()
{
    auto alive = m_lifetime.token();
    m_gatewaysToUpdate.clear();
    auto reading = m_api->getDaliEthernetInterfaceUpdateList();
    const dto::DaliEthernetInterfaceUpdateList list = co_await reading;
    alive.ensure();
    for (const auto &gateway : list.gateways()) {
        if (gateway.isConnected() && gateway.updatePossible()) {
            // false means not yet seen disconnected; progressFromUpdateList turns it to true.
            m_gatewaysToUpdate.set(gateway.name(), false);
        }
    }
}

QCoro::Task<> RestGatewayUpdateProgressStreamer::executePoll()
{
    auto alive = m_lifetime.token();
    try {
        auto reading = m_api->getDaliEthernetInterfaceUpdateList();
        const dto::DaliEthernetInterfaceUpdateList list = co_await reading;
        if (!alive) {
            co_return;
        }
        m_lastProgress = progressFromUpdateList(list);
        // Empty when stop() ran while the read was under way.
        if (m_progressController) {
            m_progressController->add(m_lastProgress);
        }
        // Comes after the publish, since stop() closes the channel and listeners need the finished
        // progress first.
        if (m_lastProgress.isFinished) {
            stop();
        }
    } catch (const std::exception &error) {
        core::QvLogger::instance().logData(u"Error polling gateway update progress: "_s
                                               + QString::fromUtf8(error.what()),
                                           core::LogLevel::exception, u"communication"_s);
    }
}

// With A and B noted, an answer showing A disconnected sets A's flag and gives 0 of 2. When A
// returns connected and successful the result is 1 of 2, and B counts only after its own
// disconnect. With no names noted, 0 equals 0 and the first poll is already finished.
domain::DeviceInterfaceFirmwareUpdateProgress
RestGatewayUpdateProgressStreamer::progressFromUpdateList(
    const dto::DaliEthernetInterfaceUpdateList &list)
{
    QSet<QString> seen;
    int updated = 0;
    for (const auto &gateway : list.gateways()) {
        // Points into the map, so setting the flag lasts across polls; null for an interface that
        // was not noted.
        bool *seenDisconnected = m_gatewaysToUpdate.find(gateway.name());
        if (!gateway.isConnected() && seenDisconnected != nullptr) {
            *seenDisconnected = true;
            continue;
        }
        seen.insert(gateway.name());
        if (seenDisconnected != nullptr && *seenDisconnected && gateway.updateSuccessfull()) {
            ++updated;
        }
    }
    const int total = int(m_gatewaysToUpdate.size());
    bool allSeen = true;
    for (const auto &[name, flag] : m_gatewaysToUpdate) {
        allSeen = allSeen && seen.contains(name);
    }
    return {.total = total, .updated = updated, .isFinished = allSeen && updated == total};
}

} // namespace orbilume::infrastructure
