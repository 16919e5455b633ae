#pragma once

#include "core/completer.h"
#include "infrastructure/platform/wifi_connection/socket_connection_tester.h"

#include <QStringList>

namespace orbilume::test {

/// A connection test without sockets: only the local addresses in
/// `reachableFrom` reach any host. Records every attempt in order. While
/// `gate` is set, each attempt answers only once the test completes it.
class FakeSocketConnectionTester final : public infrastructure::SocketConnectionTester
{
public:
    explicit FakeSocketConnectionTester(core::Clock &clock)
        : SocketConnectionTester(clock)
    {}

    QStringList reachableFrom;
    QStringList attempts;
    std::optional<core::Completer<>> gate;

    QCoro::Task<bool> tryConnection(QString host, QString localAddress) override
    {
        Q_UNUSED(host)
        attempts.append(localAddress);
        if (gate) {
            auto waiting = gate->wait();
            co_await waiting;
        }
        co_return reachableFrom.contains(localAddress);
    }
};

} // namespace orbilume::test
