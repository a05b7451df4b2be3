// The service's relay server on loopback for tests: accepts the client, records what it sends, sends
// reads to it, closes it, or refuses connections.
#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace kovani::test {

class FakeRelay : public QObject {
    Q_OBJECT
public:
    FakeRelay();

    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }

    int connectionCount = 0;
    // Everything the current connection has sent.
    QByteArray received;
    bool clientConnected() const;

    void sendToClient(const QByteArray& bytes);
    void closeClient();
    // Stops listening (connections are refused) or listens again on the same port.
    void refuse(bool on);

    bool waitForConnections(int count, int timeoutMs = 5000);
    bool waitForReceived(const QByteArray& bytes, int timeoutMs = 5000);

private:
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    quint16 m_port = 0;
};

} // namespace kovani::test
