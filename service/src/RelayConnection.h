// One client on the relay: takes its hello, passes its frames to the hub and sends it the frames of
// its visitors, one visitor per transmission.
#pragma once
#include "ClientLink.h"
#include "RelayFrameReader.h"

#include <QTcpSocket>
#include <QTimer>
#include <deque>

namespace kovani::service {

class ChatHub;

class RelayConnection : public ClientLink {
    Q_OBJECT
public:
    // The client reads a transmission as the frames of one visitor; a short gap between
    // transmissions keeps two visitors' frames from arriving in one read.
    static constexpr int kPacingMs = 30;
    static constexpr int kGatherMs = 5;
    static constexpr size_t kMaxQueued = 5000;
    static constexpr qsizetype kMaxTransmission = 64 * 1024;

    RelayConnection(QTcpSocket* socket, ChatHub& hub, QObject* parent = nullptr);
    ~RelayConnection() override;

    void sendToClient(const QString& visitor, const QString& frame) override;
    void closeLink() override;
    QString userId() const { return m_userId; }

private:
    // Leaves the hub, handing back what it has not sent.
    void detach();
    void onReadyRead();
    void flush();

    QTcpSocket* m_socket;
    ChatHub& m_hub;
    RelayFrameReader m_reader;
    QString m_userId;
    std::deque<std::pair<QString, QString>> m_queue;
    QTimer m_pace;
};

} // namespace kovani::service
