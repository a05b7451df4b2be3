// The service's web host: the client's API, its downloads, the visitor pages and static files.
#pragma once
#include "HttpAnswer.h"
#include "StatusChannel.h"
#include "UpdateChannel.h"
#include "UploadStore.h"

#include <QAbstractHttpServer>
#include <QHostAddress>

namespace kovani::service {

class BoundedTcpServer;
class ChatHub;
class VisitorGateway;

// Answers every request itself in handleRequest. Call listen() before requests arrive, since
// port(), errorString() and the routes depend on what it creates.
class WebHost : public QAbstractHttpServer {
    Q_OBJECT
public:
    WebHost(ChatHub& hub, const QString& updateDir, QObject* parent = nullptr);

    // publicUrl empty: "http://<address>:<port>/".
    bool listen(const QHostAddress& address, quint16 port, const QString& publicUrl);
    quint16 port() const;
    QString baseUrl() const { return m_base; }
    QString errorString() const;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    HttpAnswer answer(const QHttpServerRequest& request, const QString& path);
    HttpAnswer uploadFromClient(const QHttpServerRequest& request);
    HttpAnswer userFile(const QString& path) const;
    HttpAnswer storedFile(const QString& name) const;

    ChatHub& m_hub;
    // Owned here and passed by reference to the VisitorGateway, so client uploads and visitor
    // uploads share one store.
    UploadStore m_uploads;
    UpdateChannel m_update;
    // Built from m_update in the constructor, so it must stay declared after m_update for that
    // member to be initialised first.
    StatusChannel m_status;
    // Null until listen(); while it is null, port() returns 0 and errorString() returns an empty
    // string.
    BoundedTcpServer* m_tcp = nullptr;
    VisitorGateway* m_visitors = nullptr;
    // Empty until listen() succeeds, so baseUrl() is empty before then.
    QString m_base;
};

} // namespace kovani::service
