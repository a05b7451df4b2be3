// "im.php": the embed script, the status picture, the code preview, and the endpoints the visitor's
// browser talks to (online, send, poll, leave, upload). Operator frames reach the browser by long
// polling.
#pragma once
#include "HttpAnswer.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QHttpServerRequest;
class QTcpSocket;

namespace kovani::service {

class ChatHub;
class UploadStore;

class VisitorGateway : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxJsonBody = 64 * 1024;
    static constexpr qsizetype kMaxMessage = 4000;
    static constexpr int kPollHoldMs = 25000;

    VisitorGateway(ChatHub& hub, UploadStore& uploads, QString baseUrl, QObject* parent = nullptr);

    void handle(const QHttpServerRequest& request, QTcpSocket* socket);

    // Every second: held polls past their time are answered empty.
    void Timer_Polls();

private:
    struct HeldPoll {
        QPointer<QTcpSocket> socket;
        QElapsedTimer held;
    };

    HttpAnswer embedScript(const QHttpServerRequest& request) const;
    HttpAnswer statusPicture(const QHttpServerRequest& request) const;
    HttpAnswer preview(const QHttpServerRequest& request) const;
    HttpAnswer online(const QHttpServerRequest& request);
    HttpAnswer send(const QHttpServerRequest& request);
    HttpAnswer leave(const QHttpServerRequest& request);
    HttpAnswer upload(const QHttpServerRequest& request);
    void poll(const QHttpServerRequest& request, QTcpSocket* socket);
    void answerPoll(const QString& number);

    ChatHub& m_hub;
    UploadStore& m_uploads;
    QString m_base;
    QHash<QString, HeldPoll> m_polls;
    QTimer m_pollTimer;
};

} // namespace kovani::service
