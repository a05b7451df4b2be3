// Listening socket for the web host that drops a connection once it has sent more than a bound,
// so that no request can make the service hold unbounded data.
#pragma once
#include <QTcpServer>

namespace kovani::service {

class BoundedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytesPerConnection = 24 * 1024 * 1024;
    static constexpr int kMaxConnections = 512;

    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    int m_open = 0;
};

} // namespace kovani::service
