#pragma once

// A scripted data collector and report writer for the acceptance protocol's
// state holder and screens.

#include "core/broadcast_channel.h"
#include "core/completer.h"
#include "core/current_value_stream.h"
#include "core/event_loop.h"
#include "domain/documents/acceptance_protocol_creator.h"
#include "domain/documents/acceptance_protocol_data_fetcher.h"

#include <stdexcept>
#include <vector>

namespace orbilume::test {

/// Publishes `steps` one turn of the event loop apart, then, unless
/// cancelled meanwhile, holds `data`. With `gate` set it waits for the gate
/// before its last step; `failure` makes the collection fail instead.
class FakeAcceptanceProtocolDataFetcher final : public domain::AcceptanceProtocolDataFetcher
{
public:
    std::vector<int> steps = {0, 40, 80};
    domain::AcceptanceProtocolData result;
    std::optional<core::Completer<>> gate;
    bool failure = false;
    int fetches = 0;
    int cancels = 0;

    QCoro::Task<> fetchData() override
    {
        if (m_running) {
            co_return;
        }
        m_running = true;
        ++fetches;
        m_cancelled = false;
        m_data.reset();
        for (const int step : steps) {
            publish(step);
            co_await core::skipFrame();
            if (m_cancelled) {
                m_running = false;
                co_return;
            }
        }
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        m_running = false;
        if (failure) {
            throw std::runtime_error("The gateway did not answer");
        }
        if (!m_cancelled) {
            m_data = result;
            publish(100);
        }
    }

    QCoro::Task<> cancel() override
    {
        ++cancels;
        m_cancelled = true;
        co_return;
    }

    core::Stream<int> progress() const override
    {
        return core::withCurrentValue<int>([this] { return m_percent; }, m_channel.stream());
    }

    const std::optional<domain::AcceptanceProtocolData> &data() const override { return m_data; }

private:
    void publish(int percent)
    {
        m_percent = percent;
        m_channel.add(percent);
    }

    core::BroadcastChannel<int> m_channel;
    int m_percent = 0;
    bool m_running = false;
    bool m_cancelled = false;
    std::optional<domain::AcceptanceProtocolData> m_data;
};

/// Records every document it is asked for and answers `path`, after a turn
/// of the event loop; `failure` makes the writing fail.
class FakeAcceptanceProtocolCreator final : public domain::AcceptanceProtocolCreator
{
public:
    QString path = QStringLiteral("/documents/OrbiLume_Hall B-20240503.240709.pdf");
    bool failure = false;
    std::vector<domain::AcceptanceProtocolMetaData> written;

    QCoro::Task<QString> createDocument(domain::AcceptanceProtocolData,
                                        domain::AcceptanceProtocolMetaData metaData) override
    {
        co_await core::skipFrame();
        if (failure) {
            throw std::runtime_error("The file cannot be written");
        }
        written.push_back(metaData);
        co_return QString(path);
    }
};

} // namespace orbilume::test
