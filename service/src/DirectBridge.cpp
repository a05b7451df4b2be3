/*
 * Keeps one TCP connection to the client's listener for each visitor, opened on the first frame
 * for that visitor. Outgoing frames queue per visitor and leave one per write, as GBK plus NUL,
 * spaced by a single-shot pace timer; a connect or a timer tick sends the next one. Incoming bytes
 * are split at NUL and passed to the hub as that visitor's frames. A disconnect or error removes
 * that visitor's entry, and closeLink removes every entry and then the bridge itself.
 */
#include "DirectBridge.h"

#include "ChatHub.h"
#include "WireText.h"

namespace kovani::service {

DirectBridge::DirectBridge(ChatHub& hub, QString userId, QHostAddress host, quint16 port, QObject* parent)
    : ClientLink(parent), m_hub(hub), m_userId(std::move(userId)), m_host(std::move(host)), m_port(port) {}

DirectBridge::~DirectBridge() { m_hub.detachClient(this); }

DirectBridge::Peer& DirectBridge::peerOf(const QString& visitor) {
    auto it = m_peers.find(visitor);
    if (it != m_peers.end()) return it.value();
    Peer& peer = m_peers[visitor];
    peer.socket = new QTcpSocket(this);
    peer.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    peer.pace = new QTimer(this);
    peer.pace->setSingleShot(true);
    // Each lambda captures the visitor number, not the Peer, because QHash entries may move as
    // others are inserted or erased.
    connect(peer.pace, &QTimer::timeout, this, [this, visitor] { flush(visitor); });
    connect(peer.socket, &QTcpSocket::connected, this, [this, visitor] { flush(visitor); });
    connect(peer.socket, &QTcpSocket::readyRead, this, [this, visitor] { onReadyRead(visitor); });
    connect(peer.socket, &QTcpSocket::disconnected, this, [this, visitor] { drop(visitor); });
    connect(peer.socket, &QTcpSocket::errorOccurred, this, [this, visitor](QAbstractSocket::SocketError) {
        qWarning("direct: connection of visitor %s to the client failed", qPrintable(visitor));
        drop(visitor);
    });
    peer.socket->connectToHost(m_host, m_port);
    return peer;
}

void DirectBridge::sendToClient(const QString& visitor, const QString& frame) {
    if (visitor.isEmpty()) return; // notices for the client have no connection of their own here
    if (frame == u"86") { // the visitor left: its connection ends, which the client takes as leaving
        // Only an existing connection is closed; an "86" for a visitor with no connection opens
        // none.
        if (m_peers.contains(visitor)) m_peers[visitor].socket->disconnectFromHost();
        return;
    }
    const bool fresh = !m_peers.contains(visitor);
    Peer& peer = peerOf(visitor);
    // A new connection is a new row on the client's side: it learns who the visitor is first.
    if (fresh && !frame.startsWith(u"02\t")) peer.queue.push_back(m_hub.onlineFrameOf(visitor));
    // When the queue is full, its oldest frame is dropped.
    if (peer.queue.size() >= kMaxQueued) peer.queue.pop_front();
    peer.queue.push_back(frame);
    // If the timer is running, a frame left less than kPacingMs ago and the tick sends this one.
    // Before the socket connects, flush returns early and the connected signal sends the frame.
    if (!peer.pace->isActive()) flush(visitor);
}

void DirectBridge::flush(const QString& visitor) {
    auto it = m_peers.find(visitor);
    if (it == m_peers.end() || it->queue.empty() || it->socket->state() != QAbstractSocket::ConnectedState) return;
    it->socket->write(toGbk(it->queue.front()) + '\0');
    it->queue.pop_front();
    // The timer restarts after every write, so the frames of one visitor leave at least kPacingMs
    // apart.
    it->pace->start(kPacingMs);
}

void DirectBridge::onReadyRead(const QString& visitor) {
    auto it = m_peers.find(visitor);
    if (it == m_peers.end()) return;
    it->pending.append(it->socket->readAll());
    // More than kMaxPending bytes with no NUL yet ends the connection.
    if (it->pending.size() > kMaxPending) {
        it->socket->abort();
        return;
    }
    // The client ends every frame with NUL; a lone NUL is its keep-alive.
    qsizetype nul;
    while ((nul = it->pending.indexOf('\0')) >= 0) {
        const QByteArray piece = it->pending.left(nul);
        it->pending.remove(0, nul + 1);
        if (piece.isEmpty()) continue;
        const QStringList frame = fromGbk(piece).split(u'\t');
        if (frame.first() == u"88") { // a newer connection of this visitor replaced this one
            it->socket->disconnectFromHost();
            return;
        }
        m_hub.fromClient(m_userId, visitor, frame);
        // The entry is looked up again after the hub call, and the loop stops if the entry no
        // longer exists.
        it = m_peers.find(visitor);
        if (it == m_peers.end()) return;
    }
}

void DirectBridge::drop(const QString& visitor) {
    auto it = m_peers.find(visitor);
    if (it == m_peers.end()) return;
    it->socket->deleteLater();
    it->pace->deleteLater();
    m_peers.erase(it);
}

void DirectBridge::closeLink() {
    m_hub.detachClient(this);
    for (auto it = m_peers.begin(); it != m_peers.end(); ++it) {
        // Signals are cut first, so the abort cannot reach drop while the hash is being cleared
        // here.
        it->socket->disconnect(this);
        it->socket->abort();
        it->socket->deleteLater();
        it->pace->deleteLater();
    }
    m_peers.clear();
    deleteLater();
}

} // namespace kovani::service
