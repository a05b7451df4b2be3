// Win_Server: the local listening port where visitors connect directly, ask for the socket policy and
// download shared files. Socket i (1 and up) belongs to visitor row i.
#pragma once
#include "visitors/PeerLink.h"
#include "visitors/SharedFiles.h"

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <vector>

class QFile;
class QTcpSocket;

namespace kovani {

class Client;

class Listener : public QObject, public PeerLink {
    Q_OBJECT
public:
    Listener(Client& client, const QString& appFolder);
    ~Listener() override;

    // Socket 0 starts listening on `port`; false when that fails (the port is taken).
    bool listen(qint32 port);
    bool listening() const { return m_server.isListening(); }
    // The machine's address as the listening socket reports it: its first non-loopback IPv4 address.
    QString localAddress() const;
    quint16 serverPort() const { return m_server.serverPort(); }

    // Win_Server: sockets 0..count-1; socket 0 is the listening one.
    int socketCount() const { return int(m_peers.size()); }
    // Peer socket i (1 and up); nullptr when the array has none there.
    QTcpSocket* socket(int i) const;

    // Events of the socket array.
    void ConnectionRequest();
    void DataArrival(int i);
    void SendComplete(int i);
    void Close(int i);
    void Error(int i);

    // Sends frame + NUL on socket i; without a connected socket there, on the relay (frame + TAB + the
    // row's number), or starts a relay reconnect in the mode "SERVER".
    void SendToPeer(qint16 i, const QString& frame);

    // PeerLink
    void SendToVisitor(const QString& number, const QString& frame) override;
    void SendOnPeer(qint16 index, const QString& text) override;
    void ClosePeer(qint16 index) override;

    // Keep-alive and clean-up of Timer_Check: from the highest socket down to 1, closes sockets the peer
    // is closing or that failed, and sends a lone NUL on the connected ones.
    void keepAlive();

    // How much of a shared file is handed to a socket ahead of what the network has taken.
    static constexpr qint64 kStreamAhead = 256 * 1024;

private:
    struct Peer {
        QTcpSocket* socket = nullptr;
        std::unique_ptr<QFile> file; // a shared file still being streamed
        bool closedByUs = false;
    };

    void attach(int i, QTcpSocket* socket);
    bool connected(int i) const;
    bool send(int i, const QByteArray& bytes);
    void closeSocket(int i);
    void answerGet(int i, const QString& path);
    void streamMore(int i);
    void logServed(int i, const QString& localPath);
    void sendOnRelay(qint16 row, const QString& frame);
    // Cuts the visitor table after the highest socket went away, but never below a row that still holds
    // a visitor reached through the relay.
    void shrinkTable(int lastIndex);

    Client& m_client;
    QTcpServer m_server;
    SharedFiles m_shared;
    std::vector<Peer> m_peers; // index 0 stands for the listening socket
};

} // namespace kovani
