// Direct mode: browsers cannot open TCP connections, so the service connects to the client's own
// listener on each visitor's behalf, one connection per visitor, and carries that visitor's frames
// (frame + NUL both ways, no visitor number: the connection is the visitor).
#pragma once
#include "ClientLink.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <deque>

namespace kovani::service {

class ChatHub;

class DirectBridge : public ClientLink {
    Q_OBJECT
public:
    static constexpr int kPacingMs = 30; // the client reads a whole read as one frame
    static constexpr size_t kMaxQueued = 500;
    static constexpr qsizetype kMaxPending = 1 << 20;

    DirectBridge(ChatHub& hub, QString userId, QHostAddress host, quint16 port, QObject* parent = nullptr);
    ~DirectBridge() override;

    void sendToClient(const QString& visitor, const QString& frame) override;
    void closeLink() override;

private:
    struct Peer {
        QTcpSocket* socket = nullptr;
        std::deque<QString> queue;
        QTimer* pace = nullptr;
        QByteArray pending;
    };
    Peer& peerOf(const QString& visitor);
    void flush(const QString& visitor);
    void onReadyRead(const QString& visitor);
    void drop(const QString& visitor);

    ChatHub& m_hub;
    QString m_userId;
    QHostAddress m_host;
    quint16 m_port;
    QHash<QString, Peer> m_peers;
};

} // namespace kovani::service
