/*
 * Accepts relay TCP connections and makes each one a RelayConnection child of the server. Once
 * kMaxConnections children exist, further sockets are aborted.
 */
#include "RelayServer.h"

#include "RelayConnection.h"

#include <QTcpSocket>

namespace kovani::service {

RelayServer::RelayServer(ChatHub& hub, QObject* parent) : QObject(parent), m_hub(hub) {
    m_server.setMaxPendingConnections(64);
    connect(&m_server, &QTcpServer::newConnection, this, &RelayServer::onNewConnection);
}

bool RelayServer::listen(const QHostAddress& address, quint16 port) { return m_server.listen(address, port); }

void RelayServer::onNewConnection() {
    // Drains every pending socket in one signal, since several can queue between signals.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (findChildren<RelayConnection*>(Qt::FindDirectChildrenOnly).size() >= kMaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The parent link is what findChildren counts, and it deletes the connection with the
        // server.
        new RelayConnection(socket, m_hub, this);
    }
}

} // namespace kovani::service
