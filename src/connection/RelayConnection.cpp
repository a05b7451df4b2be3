/*
 * Keeps the TCP link to the relay server: ConnToServer starts an attempt, Connect greets the relay
 * and starts the client's keep-alive and status timers, DataArrival passes reads to the client's
 * read binding, and Close or Error start a ten-second countdown whose last tick connects again.
 * m_closingByUs marks aborts started here, so their socket signals are not taken as a remote close
 * or an error.
 */
#include "connection/RelayConnection.h"

#include "connection/FrameFormat.h"
#include "startup/Client.h"

namespace kovani {

RelayConnection::RelayConnection(Client& client) : m_client(client) {
    Timer_WinMain.setInterval(1000);
    connect(&Timer_WinMain, &QTimer::timeout, this, &RelayConnection::Timer_WinMainTick);
    connect(&Win_Main, &QTcpSocket::connected, this, &RelayConnection::Connect);
    connect(&Win_Main, &QTcpSocket::readyRead, this, &RelayConnection::DataArrival);
    // Without this check a disconnect caused by closeByUs would restart the countdown.
    connect(&Win_Main, &QTcpSocket::disconnected, this, [this] {
        if (!m_closingByUs) Close();
    });
    connect(&Win_Main, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing the connection is the Close event, which the disconnected signal brings.
        if (error == QAbstractSocket::RemoteHostClosedError || m_closingByUs) return;
        Error();
    });
}

RelayConnection::~RelayConnection() {
    // The client around this connection is already going: its events must not reach it.
    Win_Main.disconnect(this);
    Win_Main.abort();
}

void RelayConnection::ConnToServer() {
    m_client.setStatusText(1, QStringLiteral("正在连接服务器..."));
    m_client.ConnectionMode = QStringLiteral("CONNECTING");
    if (!closed()) closeByUs();
    // An out-of-range port would not fit quint16, so the attempt is reported as an error instead.
    if (address.port < 0 || address.port > 65535) {
        // Not a port at all: fails like a refused connection, after the call has returned.
        QMetaObject::invokeMethod(this, &RelayConnection::Error, Qt::QueuedConnection);
        return;
    }
    Win_Main.connectToHost(address.host, quint16(address.port));
}

void RelayConnection::Connect() {
    m_client.ConnectionMode = QStringLiteral("SERVER");
    m_client.setStatusText(1, QStringLiteral("连接方式:服务器中转"));
    // Before the login has given an account number, no greeting is sent.
    if (!m_client.account.UserId.isEmpty()) send(FrameFormat::hello(m_client.account.UserId));
    m_client.Timer_Check.start();
    m_client.statusChannel.Timer_Update.start();
}

void RelayConnection::DataArrival() {
    const QByteArray bytes = Win_Main.readAll();
    if (bytes.isEmpty()) return;
    m_client.readBinding.relayRead(bytes);
}

void RelayConnection::Close() {
    m_client.ConnectionMode = QStringLiteral("CONNECTING");
    // Ten ticks of Timer_WinMain, about ten seconds.
    ReconnectCountdown = 10;
    Timer_WinMain.start();
    m_client.statusChannel.Timer_Update.start();
    m_client.Timer_Check.start();
}

void RelayConnection::Error() {
    if (!closed()) closeByUs();
    m_client.ConnectionMode = QStringLiteral("CONNECTING");
    ReconnectCountdown = 10;
    Timer_WinMain.start();
}

void RelayConnection::Timer_WinMainTick() {
    --ReconnectCountdown;
    // Starting from 10, the first tick shows 9 seconds; the tenth reaches 0 and reconnects.
    if (ReconnectCountdown > 0) {
        m_client.setStatusText(1, QString::number(ReconnectCountdown) + QStringLiteral("秒后重新连接..."));
        return;
    }
    Timer_WinMain.stop();
    // A connection made in the meantime is kept and the countdown just ends.
    if (connected()) return;
    if (!closed()) closeByUs();
    ConnToServer();
}

void RelayConnection::send(const QByteArray& bytes) {
    if (connected()) Win_Main.write(bytes);
}

void RelayConnection::keepAlive() {
    if (connected()) Win_Main.write(QByteArray(1, '\0'));
}

void RelayConnection::closeByUs() {
    m_closingByUs = true;
    Win_Main.abort();
    m_closingByUs = false;
}

} // namespace kovani
