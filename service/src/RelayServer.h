// The relay: TCP server that the operators' clients connect to in relay mode.
#pragma once
#include <QTcpServer>

namespace kovani::service {

class ChatHub;

class RelayServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 256;

    explicit RelayServer(ChatHub& hub, QObject* parent = nullptr);
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void onNewConnection();

    ChatHub& m_hub;
    QTcpServer m_server;
};

} // namespace kovani::service
