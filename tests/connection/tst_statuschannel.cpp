// The HTTP status channel against a fake web host: login, answers, resend, poll, logout.
#include "support/ConnectionFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace kovani;
using namespace kovani::test;

namespace {

// Queues `body` and lets the channel send it; true once the host has seen `count` requests in all.
bool sendThrough(ConnectionFixture& f, int count) {
    // Starting Timer2 lets the channel send the queued bodies. Success needs count requests at the
    // host and then no request in flight, which means the last answer has been handled.
    f.client.statusChannel.Timer2.start();
    const bool arrived = f.web.waitForRequests(count);
    return arrived && QTest::qWaitFor([&] { return !f.client.statusChannel.requestInFlight(); });
}

// Prefixes the fields with "01" and joins them with tabs, in the form of a login answer from the
// host.
QString loginAnswer(const QStringList& fields) {
    return (QStringList{"01"} + fields).join('\t');
}

} // namespace

class TestStatusChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // PrepareConnections sends the login about one second after start; the 950 to 2500 ms window
    // leaves room for timer delay. The body holds the port, an empty field, the disk serial, the
    // key from key.kvk without its line break, the version and the relay host and port.
    void loginGoesOutOneSecondAfterStart() {
        ConnectionFixture f;
        f.client.settings.Port = 2817;
        f.writeAppFile("key.kvk", "KEY-1\r\n");
        QTemporaryDir working; // no server.xml: the build's relay address
        QElapsedTimer started;
        started.start();
        f.client.PrepareConnections(working.path());
        QVERIFY(f.web.waitForRequests(1, 5000));
        const qint64 after = started.elapsed();
        QVERIFY2(after >= 950 && after < 2500, qPrintable(QString::number(after)));
        const FakeWebHost::Request& login = f.web.requests[0];
        QCOMPARE(login.body,
                 QByteArray("utype=user&token=01\t2817\t\tSERIAL-1\tKEY-1\t2.0.0\t" KOVANI_RELAY_HOST "\t") +
                     QByteArray::number(KOVANI_RELAY_PORT));
        QCOMPARE(login.contentType, QByteArray("application/x-www-form-urlencoded"));
        // The user id header is absent because UserId is still empty before any login answer.
        QVERIFY(!login.userIdHeader.has_value());
        QCOMPARE(f.client.DiskSerial, ConnectionFixture::kSerial);
    }

    // With no key.kvk, a 255-character random key is made. Timer_PostRepeat is stopped and ticked
    // by hand so that exactly one login body is queued; that body ends with the host and port from
    // server.xml.
    void loginReportsServerXmlAndMakesAKey() {
        ConnectionFixture f;
        QTemporaryDir working;
        QFile xml(working.filePath("server.xml"));
        QVERIFY(xml.open(QIODevice::WriteOnly));
        xml.write("<root><server domain=\"relay.example\" port=\"4321\"/></root>");
        xml.close();
        f.client.PrepareConnections(working.path());
        f.client.statusChannel.Timer_PostRepeat.stop();
        QCOMPARE(f.client.IdentityKey.size(), 255);
        f.client.statusChannel.Timer_PostRepeatTick();
        QVERIFY(f.client.statusChannel.PostQueue.head().endsWith("\t2.0.0\trelay.example\t4321"));
        QCOMPARE(f.client.statusChannel.Timer_PostRepeat.interval(), 3000);
    }

    void noDiskSerialEndsTheClient() {
        // An empty serial makes the login tick show an error box and ask to exit at once. No
        // Setting.ini is written and nothing is queued.
        ConnectionFixture f(QString{});
        f.client.statusChannel.Timer_PostRepeatTick();
        QCOMPARE(f.boxes.texts(), QStringList{"无法创建特征信息"});
        QCOMPARE(f.boxes.shown[0].title, QStringLiteral("错误"));
        QVERIFY(f.exitRequested);
        QVERIFY(!QFile::exists(f.appFile("Setting.ini"))); // ended without the exit procedure
        QVERIFY(f.client.statusChannel.PostQueue.isEmpty());
    }

    void loginAnswerFields_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("signature");
        // Fields after "01", in order: user id, name, host, port, mode ("01" here), key, five
        // profile fields, signature and update text. In the copies below, index 1 is the name and
        // index 5 the key.
        const QStringList full{"1001", "Shop", "10.0.0.5", "3000", "01",  "NEWKEY", "m",
                               "BJ",   "tel",  "mail",     "qq",   "sig", ""};
        QTest::newRow("direct, all fields") << loginAnswer(full) << "1001"
                                            << "Shop" << 3000 << "P2P"
                                            << "NEWKEY"
                                            << "sig";
        QStringList noName = full;
        noName[1] = "";
        // An empty name falls back to a fixed default, which also appears in status label 0.
        QTest::newRow("empty name") << loginAnswer(noName) << "1001"
                                    << "在线客服" << 3000 << "P2P"
                                    << "NEWKEY"
                                    << "sig";
        QStringList keepKey = full;
        keepKey[5] = "";
        // An empty key field keeps the current IdentityKey rather than clearing it.
        QTest::newRow("empty key kept") << loginAnswer(keepKey) << "1001"
                                        << "Shop" << 3000 << "P2P"
                                        << "OLD"
                                        << "sig";
        // A port that is not a number stops parsing there. Port, mode, key and signature keep
        // their old values, while user id and name are already set.
        QTest::newRow("port not a number") << loginAnswer({"1001", "Shop", "h", "abc", "01", "K"}) << "1001"
                                           << "Shop" << 2817 << ""
                                           << "OLD"
                                           << "";
        QTest::newRow("stops after name") << loginAnswer({"1001", "Shop"}) << "1001"
                                          << "Shop" << 2817 << ""
                                          << "OLD"
                                          << "";
        // Parsing stops at the first missing field. With five fields the mode is set but the key
        // stays OLD; when the answer ends inside the profile, the key is taken and the signature
        // is not.
        QTest::newRow("stops before key") << loginAnswer({"1", "n", "h", "5", "01"}) << "1"
                                          << "n" << 5 << "P2P"
                                          << "OLD"
                                          << "";
        QTest::newRow("stops inside profile")
            << loginAnswer({"1", "n", "h", "5", "01", "K", "m", "BJ"}) << "1"
            << "n" << 5 << "P2P"
            << "K"
            << "";
    }
    void loginAnswerFields() {
        QFETCH(QString, answer);
        QFETCH(QString, userId);
        QFETCH(QString, name);
        QFETCH(int, port);
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(QString, signature);
        ConnectionFixture f;
        // A successful listen() lets mode "01" become P2P; directModeWithoutListenerIsWeb shows
        // that without it the same answer gives WEB.
        QVERIFY(f.listen());
        f.client.settings.Port = 2817;
        f.client.IdentityKey = "OLD";
        // Every row checks that handleAnswer stops Timer_PostRepeat, even when the answer is cut
        // short.
        f.client.statusChannel.Timer_PostRepeat.start();
        f.client.statusChannel.handleAnswer(answer);
        QVERIFY(!f.client.statusChannel.Timer_PostRepeat.isActive());
        QCOMPARE(f.client.account.UserId, userId);
        QCOMPARE(f.client.account.name, name);
        QCOMPARE(f.client.statusText(0), name);
        QCOMPARE(f.client.settings.Port, port);
        QCOMPARE(f.client.ConnectionMode, mode);
        QCOMPARE(f.client.IdentityKey, key);
        QCOMPARE(f.client.account.signature, signature);
        // In P2P mode the poll timer runs every 10000 ms, against 20000 ms on the relay, and
        // Timer_Check starts.
        if (mode == "P2P") {
            QCOMPARE(f.client.statusText(1), QStringLiteral("连接方式:P2P直连"));
            QCOMPARE(f.client.statusChannel.Timer_Update.interval(), 10000);
            QVERIFY(f.client.statusChannel.Timer_Update.isActive());
            QVERIFY(f.client.Timer_Check.isActive());
        }
    }

    void directModeWithoutListenerIsWeb() {
        ConnectionFixture f;
        f.client.IdentityKey = "OLD";
        // Without a listener, mode "01" becomes WEB. The key and profile fields are not taken and
        // no poll timer starts.
        f.client.statusChannel.handleAnswer(
            loginAnswer({"1001", "Shop", "h", "3000", "01", "NEW", "m", "BJ", "t", "e", "q", "s", ""}));
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("WEB"));
        QCOMPARE(f.client.statusText(1), QStringLiteral("另一个副本正在运行"));
        QCOMPARE(f.client.IdentityKey, QStringLiteral("OLD"));
        QCOMPARE(f.client.account.sex, QString());
        QVERIFY(!f.client.statusChannel.Timer_Update.isActive());
    }

    void updatePrompt_data() {
        QTest::addColumn<int>("autoUpdate");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("opened");
        QTest::newRow("asked, ok") << 1 << true << true << true;
        QTest::newRow("asked, cancel") << 1 << false << true << false;
        QTest::newRow("not asked") << 0 << true << false << false;
    }
    void updatePrompt() {
        QFETCH(int, autoUpdate);
        QFETCH(bool, ok);
        QFETCH(bool, shown);
        QFETCH(bool, opened);
        ConnectionFixture f;
        QVERIFY(f.listen());
        // With AutoUpdate 0 no box appears. With 1, the update text is shown with a question
        // appended, and only confirming it emits updateWindowRequested.
        f.client.settings.AutoUpdate = qint16(autoUpdate);
        f.boxes.answers = {ok};
        bool requested = false;
        connect(&f.client, &Client::updateWindowRequested, this, [&] { requested = true; });
        f.client.statusChannel.handleAnswer(
            loginAnswer({"1", "n", "h", "5", "01", "", "", "", "", "", "", "", "2.1.0 ready"}));
        QCOMPARE(f.boxes.shown.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(f.boxes.shown[0].text, QStringLiteral("2.1.0 ready\r\n\r\n是否立即升级？"));
            QCOMPARE(f.boxes.shown[0].title, QStringLiteral("发现最新版本"));
        }
        QCOMPARE(requested, opened);
    }

    void userIdHeaderAfterLogin() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        // Once the first answer has set UserId to 1001, the next request carries it in the user id
        // header.
        f.web.answers = {{200, loginAnswer({"1001", "n", "h", "5", "01"}).toUtf8()}};
        f.client.statusChannel.QueuePost("utype=user&token=01");
        QVERIFY(sendThrough(f, 1));
        QCOMPARE(f.client.account.UserId, QStringLiteral("1001"));
        f.client.statusChannel.QueuePost("utype=user&token=04");
        QVERIFY(sendThrough(f, 2));
        QCOMPARE(f.web.requests[1].userIdHeader, std::optional<QByteArray>("1001"));
    }

    void nonOkAnswerIsResentEvery100ms() {
        ConnectionFixture f;
        // A non-200 answer leaves the body at the head of the queue, so it is sent again about 100
        // ms later (50 to 1000 ms allowed). The third answer, a 200, acknowledges it, and then the
        // next body goes out.
        f.web.answers = {{500, "busy"}, {404, ""}, {200, ""}};
        f.client.statusChannel.QueuePost("utype=user&token=04");
        f.client.statusChannel.QueuePost("utype=user&token=20\tname");
        QVERIFY(sendThrough(f, 4));
        QCOMPARE(f.web.requests[0].body, QByteArray("utype=user&token=04"));
        QCOMPARE(f.web.requests[1].body, QByteArray("utype=user&token=04"));
        QCOMPARE(f.web.requests[2].body, QByteArray("utype=user&token=04"));
        QCOMPARE(f.web.requests[3].body, QByteArray("utype=user&token=20\tname"));
        for (int i = 1; i < 3; ++i) {
            const qint64 gap = f.web.requests[i - 1].at.msecsTo(f.web.requests[i].at);
            QVERIFY2(gap >= 50 && gap < 1000, qPrintable(QString::number(gap)));
        }
    }

    void oneRequestAtATimeAndGiveUp() {
        ConnectionFixture f;
        // hold keeps the host from answering. Because only one request is in flight at a time, the
        // second body waits.
        f.web.hold = true;
        f.client.statusChannel.QueuePost("utype=user&token=04");
        f.client.statusChannel.QueuePost("utype=user&token=21");
        f.client.statusChannel.Timer2.start();
        QVERIFY(f.web.waitForRequests(1));
        QTest::qWait(300);
        QCOMPARE(f.web.requests.size(), 1);
        // Five minutes without an answer: the request is given up and its body sent again.
        f.client.statusChannel.LastPostTime = QDateTime::currentDateTime().addSecs(-301);
        // LastPostTime lies 301 seconds back, so this tick drops the held request and sends the
        // same body again.
        f.client.statusChannel.Timer2Tick();
        QVERIFY(!f.client.statusChannel.requestInFlight());
        QVERIFY(f.web.waitForRequests(2));
        QCOMPARE(f.web.requests[1].body, QByteArray("utype=user&token=04"));
        f.web.hold = false;
        f.web.releaseHeld();
        // The late answer of the given-up request acknowledges nothing: the next body still goes out.
        QVERIFY(f.web.waitForRequests(3));
        // The late answer of the dropped request acknowledges nothing, so the next body goes out
        // only after the resent one is answered.
        QCOMPARE(f.web.requests[2].body, QByteArray("utype=user&token=21"));
        QVERIFY(QTest::qWaitFor([&] { return f.client.statusChannel.PostQueue.isEmpty(); }));
    }

    void answer88EndsWithSettingsWritten() {
        ConnectionFixture f;
        // An answer of "88" closes the windows and ends the client after writing Setting.ini,
        // unlike the exit on a missing serial.
        f.web.answers = {{200, "88"}};
        f.client.statusChannel.QueuePost("utype=user&token=04");
        QVERIFY(sendThrough(f, 1));
        QVERIFY(QTest::qWaitFor([&] { return f.exitRequested; }));
        QVERIFY(f.windowsClosed);
        QVERIFY(QFile::exists(f.appFile("Setting.ini")));
    }

    void framesInAnswerAreDispatched() {
        ConnectionFixture f;
        // Frames in an answer are joined by NUL and handled like relay reads: V9 gets a row, and
        // the message goes to its pendingMessages.
        QByteArray answer = "05\thel\tV9";
        answer += '\0';
        answer += "03\t-1\t你好\tV9";
        f.web.answers = {{200, answer}};
        f.client.statusChannel.QueuePost("utype=user&token=04");
        QVERIFY(sendThrough(f, 1));
        const qint16 row = f.client.visitorTable.findByNumber(u"V9");
        QVERIFY(row);
        QCOMPARE(f.client.visitorTable.row(row)->pendingMessages, QStringLiteral("\0"
                                                                                 "03\t-1\t你好\t"));
    }

    void pollOnlyOnEmptyQueue() {
        ConnectionFixture f;
        // A poll tick queues the 04 body only when the queue is empty, so polls never pile up
        // behind bodies not yet sent.
        f.client.statusChannel.Timer_UpdateTick();
        QCOMPARE(f.client.statusChannel.PostQueue, (QQueue<QString>{} << "utype=user&token=04"));
        f.client.statusChannel.Timer_UpdateTick();
        QCOMPARE(f.client.statusChannel.PostQueue.size(), 1);
    }

    // In WEB mode, once more than 20 seconds have passed since LastPostTime, the tick reports the
    // visitor numbers joined by commas, leaving out empty ones, instead of the plain poll.
    void webModeReportsVisitors() {
        ConnectionFixture f;
        f.client.ConnectionMode = "WEB";
        f.client.visitorTable.append("A");
        f.client.visitorTable.append("");
        f.client.visitorTable.append("B");
        f.client.statusChannel.LastPostTime = QDateTime::currentDateTime().addSecs(-21);
        f.client.statusChannel.Timer_UpdateTick();
        QCOMPARE(f.client.statusChannel.PostQueue, (QQueue<QString>{} << "utype=user&token=89\tA,B"));
        f.client.statusChannel.PostQueue.clear();
        f.client.statusChannel.Timer_UpdateTick(); // within 20 seconds of the last report
        QCOMPARE(f.client.statusChannel.PostQueue, (QQueue<QString>{} << "utype=user&token=04"));
    }

    void logoutSendsOnlyTheLogout() {
        ConnectionFixture f;
        bool loggingOut = false;
        connect(&f.client, &Client::loggingOut, this, [&] { loggingOut = true; });
        for (const char* body : {"utype=user&token=04", "utype=user&token=20", "utype=user&token=21"})
            f.client.statusChannel.QueuePost(body);
        // Quit emits loggingOut, starts the 5000 ms Timer3 and drops the queued bodies, so only
        // the logout body 88 reaches the host.
        f.client.Quit();
        QVERIFY(loggingOut);
        QVERIFY(f.client.Timer3.isActive());
        QCOMPARE(f.client.Timer3.interval(), 5000);
        QVERIFY(f.web.waitForRequests(1));
        QTest::qWait(200);
        QCOMPARE(f.web.requests.size(), 1);
        QCOMPARE(f.web.requests[0].body, QByteArray("utype=user&token=88"));
    }

    void importAndExportKey() {
        ConnectionFixture f;
        f.client.account.UserId = "1001";
        f.client.IdentityKey = "line one\r\nline two";
        const QString file = f.appFile("1001.kvk");
        QVERIFY(f.client.SaveKeyFile(file));
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown[0].title, QStringLiteral("保存特征文件成功"));
        QCOMPARE(f.boxes.shown[0].text,
                 QStringLiteral("您可以在其他机器上通过导入此文件继续使用当前账号!\r\n\r\n"
                                "此文件可能会给您的账号带来安全隐患，请勿泄漏给任何人！"));
        // The saved key file must not be readable by group or others.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

        ConnectionFixture other;
        other.client.IdentityKey = "theirs";
        // A missing file leaves IdentityKey as it was and does not start the login resend timer. A
        // readable file replaces the key, with its lines joined by CRLF, and starts that timer.
        QVERIFY(!other.client.OpenKeyFile(other.appFile("missing.kvk")));
        QCOMPARE(other.client.IdentityKey, QStringLiteral("theirs"));
        QVERIFY(!other.client.statusChannel.Timer_PostRepeat.isActive());
        QVERIFY(other.client.OpenKeyFile(file));
        QCOMPARE(other.client.IdentityKey, f.client.IdentityKey);
        QCOMPARE(other.client.statusText(1), QStringLiteral("正在解析特征文件..."));
        QVERIFY(other.client.statusChannel.Timer_PostRepeat.isActive());
        // A failed save shows no box, so the count stays at 1.
        QVERIFY(!f.client.SaveKeyFile(f.appFile("no/folder/x.kvk")));
        QCOMPARE(f.boxes.shown.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStatusChannel)
#include "tst_statuschannel.moc"
