// The HTTP status channel: queued POST requests to the web host, one at a time, for login, poll and
// logout; the answers carry the account, "88" or visitor frames.
#pragma once
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTimer>

class QNetworkReply;

namespace kovani {

class Client;

class StatusChannel : public QObject {
    Q_OBJECT
public:
    static const QString kClientVersion;
    // A request in flight longer than this is given up and its body sent again.
    static constexpr qint64 kGiveUpSeconds = 300;

    explicit StatusChannel(Client& client);

    QQueue<QString> PostQueue;
    // The one request in flight; null while none is (or while a request that could not be sent waits to be
    // given up, see requestInFlight()).
    QPointer<QNetworkReply> PostRequest;
    QDateTime LastPostTime;
    QString StatusAddress;

    // Sends, every 100 ms, running from creation.
    QTimer Timer2;
    // Logs in: first tick after 1000 ms, then every 3000 ms until a login answer arrives.
    QTimer Timer_PostRepeat;
    // Polls: every 20000 ms, 10000 ms in direct mode.
    QTimer Timer_Update;

    // StatusAddress from the setting Url.
    void setBaseUrl(const QString& url);
    void QueuePost(const QString& body);
    bool requestInFlight() const { return m_inFlight; }

    void Timer2Tick();
    void Timer_PostRepeatTick();
    void Timer_UpdateTick();
    // Drops the waiting bodies, queues the logout and sends it at once when the channel is free.
    void queueLogout();

    QString loginBody() const;

    // Called by the request's CheckPostData once the request completed.
    void answerArrived(QNetworkReply* request, int status, const QString& text);
    // A 200 answer's text: the login answer, "88", or frames for visitors.
    void handleAnswer(const QString& text);

private:
    void loginAnswer(const QStringList& fields);

    Client& m_client;
    QNetworkAccessManager m_network;
    bool m_inFlight = false;
};

} // namespace kovani
