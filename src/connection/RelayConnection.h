// Win_Main: the TCP connection to the service's relay server, kept up with a reconnect countdown.
#pragma once
#include "connection/RelayAddress.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace kovani {

class Client;

class RelayConnection : public QObject {
    Q_OBJECT
public:
    explicit RelayConnection(Client& client);
    ~RelayConnection() override;

    RelayAddress address;

    QTcpSocket Win_Main;
    // The reconnect countdown: ticks every 1000 ms, off at start.
    QTimer Timer_WinMain;
    qint16 ReconnectCountdown = 0;

    // Starts a connection attempt; the outcome arrives as Connect or Error.
    void ConnToServer();

    // Events of Win_Main.
    void Connect();
    void DataArrival();
    void Close();
    void Error();

    void Timer_WinMainTick();

    bool connected() const { return Win_Main.state() == QAbstractSocket::ConnectedState; }
    bool closed() const { return Win_Main.state() == QAbstractSocket::UnconnectedState; }
    // Sends the bytes as one transmission; errors are ignored.
    void send(const QByteArray& bytes);
    // Keep-alive of Timer_Check: a lone NUL while connected.
    void keepAlive();

private:
    void closeByUs();

    Client& m_client;
    bool m_closingByUs = false;
};

} // namespace kovani
