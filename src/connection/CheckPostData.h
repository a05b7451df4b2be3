// The answer handler of one request of the status channel: runs when the request completes.
#pragma once
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace kovani {

class StatusChannel;

class CheckPostData : public QObject {
    Q_OBJECT
public:
    CheckPostData(StatusChannel& channel, QNetworkReply* request);

    QPointer<QNetworkReply> oDoc;

    // The request's ready-state handler: once complete, hands its status and text to the channel.
    void Kovani();

private:
    StatusChannel& m_channel;
};

} // namespace kovani
