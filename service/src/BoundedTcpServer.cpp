/*
 * Accepts each incoming socket only while fewer than kMaxConnections are open, counts it down
 * again on disconnect, and aborts any connection whose received bytes add up to more than
 * kMaxBytesPerConnection.
 */
#include "BoundedTcpServer.h"

#include <QTcpSocket>

namespace kovani::service {

void BoundedTcpServer::incomingConnection(qintptr descriptor) {
    auto* socket = new QTcpSocket(this);
    // The descriptor is wrapped in a socket first, so a refused connection is still closed by
    // abort.
    if (!socket->setSocketDescriptor(descriptor) || m_open >= kMaxConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    connect(socket, &QTcpSocket::disconnected, this, [this] { --m_open; });
    // Connected before the HTTP server's own reader, so this sees every chunk before it is parsed.
    auto received = std::make_shared<qint64>(0);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
        *received += socket->bytesAvailable();
        if (*received > kMaxBytesPerConnection) {
            qWarning("web: %s sent more than %lld bytes on one connection; closing",
                     qPrintable(socket->peerAddress().toString()), kMaxBytesPerConnection);
            socket->abort();
        }
    });
    addPendingConnection(socket);
}

} // namespace kovani::service
