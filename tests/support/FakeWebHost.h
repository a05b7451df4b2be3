// The service's web host on loopback for tests: records every status-channel request and answers from a
// script, or holds the answers until the test releases them; records uploads and answers them alike.
#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHttpServer>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace kovani::test {

class FakeWebHost : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray body;
        std::optional<QByteArray> userIdHeader; // "Kovani_UserID"
        QByteArray contentType;
        QDateTime at;
    };
    struct Upload {
        QByteArray method;
        QUrl url; // path and query as the client asked for them
        QByteArray contentType;
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
    };

    FakeWebHost();
    ~FakeWebHost() override;

    quint16 port() const { return m_port; }
    // The setting Url of a client that talks to this host.
    QString baseUrl() const;

    QList<Request> requests;
    // Taken in order, one per request; when empty, `defaultAnswer`.
    QList<Answer> answers;
    Answer defaultAnswer;
    // While set, requests are recorded but left unanswered until releaseHeld().
    bool hold = false;
    void releaseHeld();
    int heldCount() const;

    // Waits until `count` requests have arrived in all; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // Requests to "api/getfile.php", each answered with `uploadAnswer`.
    QList<Upload> uploads;
    Answer uploadAnswer;
    bool waitForUploads(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived();

private:
    struct Held;
    QHttpServer m_server;
    quint16 m_port = 0;
    QList<Held*> m_held;
};

} // namespace kovani::test
