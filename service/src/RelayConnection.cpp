/*
 * Serves one relay TCP connection from an operator's client. The reader turns input into a hello
 * or into frames. A hello binds the connection to an account only when it comes from that
 * account's last login address. Frames for the client queue, then after a gather delay leave as
 * one transmission per visitor, joined by NUL, with pacing between transmissions. On disconnect or
 * close, the detach step hands unsent frames back to the hub.
 */
#include "RelayConnection.h"

#include "ChatHub.h"
#include "WireText.h"

namespace kovani::service {

RelayConnection::RelayConnection(QTcpSocket* socket, ChatHub& hub, QObject* parent)
    : ClientLink(parent), m_socket(socket), m_hub(hub),
      m_reader([&hub](const QString& userId) { return hub.isKnownAccount(userId); }) {
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_pace.setSingleShot(true);
    connect(&m_pace, &QTimer::timeout, this, &RelayConnection::flush);
    connect(m_socket, &QTcpSocket::readyRead, this, &RelayConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        detach();
        deleteLater();
    });
}

RelayConnection::~RelayConnection() { detach(); }

void RelayConnection::detach() {
    m_hub.detachClient(this);
    // The queue is moved into the hub, and clear leaves it certainly empty, so a second detach
    // from the destructor hands nothing back twice.
    if (!m_userId.isEmpty()) m_hub.keepUndelivered(m_userId, std::move(m_queue));
    m_queue.clear();
}

void RelayConnection::onReadyRead() {
    const QList<RelayInput> inputs = m_reader.feed(m_socket->readAll());
    if (m_reader.overflowed()) {
        qWarning("relay: %s sent an endless frame; closing", qPrintable(m_socket->peerAddress().toString()));
        closeLink();
        return;
    }
    for (const RelayInput& in : inputs) {
        if (in.hello) {
            if (!m_hub.isClientAddress(in.userId, m_socket->peerAddress())) {
                qWarning("relay: hello for account %s from %s refused", qPrintable(in.userId.left(20)),
                         qPrintable(m_socket->peerAddress().toString()));
                closeLink();
                return;
            }
            m_userId = in.userId;
            m_hub.attachClient(m_userId, this);
            continue;
        }
        // Frames before any hello are skipped.
        if (m_userId.isEmpty()) continue; // nothing is relayed before a hello
        m_hub.fromClient(m_userId, in.visitor, in.frame);
    }
}

void RelayConnection::sendToClient(const QString& visitor, const QString& frame) {
    // A full queue means the client is not reading, so the connection is closed instead of frames
    // being dropped.
    if (m_queue.size() >= kMaxQueued) {
        qWarning("relay: client %s does not read; closing", qPrintable(m_userId));
        closeLink();
        return;
    }
    m_queue.emplace_back(visitor, frame);
    // Frames made in one go (an online frame and the answer behind it) leave together, joined by NUL.
    if (!m_pace.isActive()) m_pace.start(kGatherMs);
}

void RelayConnection::flush() {
    // If the socket is not connected, frames stay queued.
    if (m_queue.empty() || m_socket->state() != QAbstractSocket::ConnectedState) return;
    const QString visitor = m_queue.front().first;
    QByteArray transmission;
    while (!m_queue.empty() && m_queue.front().first == visitor) {
        const QByteArray bytes = toGbk(relayForm(visitor, m_queue.front().second));
        // The first frame is always taken, even past the bound; later frames stop once the bound
        // would be exceeded and wait for the next tick.
        if (!transmission.isEmpty() && transmission.size() + bytes.size() + 1 > kMaxTransmission) break;
        if (!transmission.isEmpty()) transmission.append('\0');
        transmission.append(bytes);
        m_queue.pop_front();
    }
    m_socket->write(transmission);
    // The rest of the queue, including other visitors' frames, leaves on later ticks, each at
    // least kPacingMs apart.
    m_pace.start(kPacingMs);
}

void RelayConnection::closeLink() {
    detach();
    m_socket->disconnectFromHost();
}

} // namespace kovani::service
