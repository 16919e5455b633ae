#pragma once

#include <QObject>
#include <QSslSocket>

#include <functional>

namespace orbilume::test {

/// Wires a connection a test peer's server accepted, in `context`: `onRead`
/// when bytes came, `onDrained` when written bytes left (plain or
/// encrypted, so streams can be fed as the socket drains), and `onGone` when
/// it closed, after which the socket is deleted from the event loop.
inline void watchPeerConnection(QSslSocket *socket, QObject *context, std::function<void()> onRead,
                                std::function<void()> onDrained, std::function<void()> onGone)
{
    socket->setParent(nullptr);
    QObject::connect(socket, &QIODevice::readyRead, context, std::move(onRead));
    QObject::connect(socket, &QIODevice::bytesWritten, context, onDrained);
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, context, onDrained);
    QObject::connect(socket, &QAbstractSocket::disconnected, context,
                     [socket, onGone = std::move(onGone)] {
                         onGone();
                         socket->deleteLater();
                     });
}

} // namespace orbilume::test
