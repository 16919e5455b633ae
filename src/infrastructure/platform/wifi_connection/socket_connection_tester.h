#pragma once

#include "core/clock.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace orbilume::infrastructure {

/// Tries whether a TCP connection to a host succeeds from one local address.
class SocketConnectionTester
{
public:
    /// The gateway's REST port, whatever port the user typed.
    static constexpr quint16 defaultPort = 8443;
    static constexpr core::Milliseconds connectTimeout{3000};

    explicit SocketConnectionTester(core::Clock &clock, quint16 port = defaultPort);
    virtual ~SocketConnectionTester() = default;

    /// Connects to `host` from `localAddress` and closes again; true on
    /// success. Failures (no such local address, refused, time-out) are
    /// logged and give false.
    virtual QCoro::Task<bool> tryConnection(QString host, QString localAddress);

private:
    core::Clock &m_clock;
    quint16 m_port;
};

} // namespace orbilume::infrastructure
