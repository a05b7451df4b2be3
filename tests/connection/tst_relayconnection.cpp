// The relay connection against a fake relay server: hello, reads, countdown, reconnects, keep-alive.
#include "common/Gbk.h"
#include "support/ConnectionFixture.h"

#include <QElapsedTimer>
#include <QTest>

using namespace kovani;
using namespace kovani::test;

namespace {

// Builds a login answer. Its mode field "00", unlike the "01" of the status channel tests, makes
// handleAnswer start the relay connection.
QString relayLogin(const QString& userId) {
    return QStringList{"01", userId, "Shop", "h", "3000", "00", "", "", "", "", "", "", "", ""}.join('\t');
}

// Both ends have to see the connection: the client reports connected and the fake relay has
// accepted it. qWaitFor returns false after its default timeout.
bool waitConnected(ConnectionFixture& f) {
    return QTest::qWaitFor([&] { return f.client.relay.connected() && f.relay.clientConnected(); });
}

} // namespace

class TestRelayConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void helloOnlyWithKnownAccount_data() {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QByteArray>("hello");
        // The hello frame is sent on connect only when the login gave a user id. With an empty id,
        // nothing reaches the relay.
        QTest::newRow("account") << "1001" << QByteArray("99\t1\t1001");
        QTest::newRow("no account") << "" << QByteArray();
    }
    void helloOnlyWithKnownAccount() {
        QFETCH(QString, userId);
        QFETCH(QByteArray, hello);
        ConnectionFixture f;
        f.client.statusChannel.handleAnswer(relayLogin(userId));
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("CONNECTING"));
        QCOMPARE(f.client.statusText(1), QStringLiteral("正在连接服务器..."));
        QVERIFY(waitConnected(f));
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("SERVER"));
        QCOMPARE(f.client.statusText(1), QStringLiteral("连接方式:服务器中转"));
        QVERIFY(f.client.Timer_Check.isActive());
        QVERIFY(f.client.statusChannel.Timer_Update.isActive());
        QCOMPARE(f.client.statusChannel.Timer_Update.interval(), 20000);
        // The short wait gives any hello time to arrive before received is compared.
        QTest::qWait(100);
        QCOMPARE(f.relay.received, hello);
    }

    void readsAreBoundAndDispatched() {
        ConnectionFixture f;
        f.client.relay.ConnToServer();
        QVERIFY(waitConnected(f));
        // One read holds a typing frame and a message frame for V5. Only the message, with its key
        // cut off, ends up in pendingMessages.
        f.relay.sendToClient(toGbk(u"05\thel\tV5") + '\0' + toGbk(u"03\t-1\t中文\tV5"));
        QVERIFY(QTest::qWaitFor([&] { return f.client.visitorTable.findByNumber(u"V5") != 0; }));
        const VisitorRow* row = f.client.visitorTable.row(f.client.visitorTable.findByNumber(u"V5"));
        QVERIFY(QTest::qWaitFor([&] { return !row->pendingMessages.isEmpty(); }));
        QCOMPARE(row->pendingMessages, QStringLiteral("\0"
                                                      "03\t-1\t中文\t"));
    }

    void countdownAfterCloseThenReconnect() {
        ConnectionFixture f;
        f.client.relay.ConnToServer();
        QVERIFY(waitConnected(f));
        // A close from the relay side starts Timer_WinMain with ReconnectCountdown at 10 and puts
        // the mode back to CONNECTING.
        f.relay.closeClient();
        QVERIFY(QTest::qWaitFor([&] { return f.client.relay.Timer_WinMain.isActive(); }));
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("CONNECTING"));
        QCOMPARE(f.client.relay.ReconnectCountdown, qint16(10));
        // With the timer stopped, each Timer_WinMainTick call is one step. Nine ticks count from 9
        // down to 1 in the status text, and no second connection is made.
        f.client.relay.Timer_WinMain.stop(); // ticks are driven by hand below
        QStringList texts;
        for (int i = 0; i < 9; ++i) {
            f.client.relay.Timer_WinMainTick();
            texts.append(f.client.statusText(1));
        }
        QCOMPARE(texts.first(), QStringLiteral("9秒后重新连接..."));
        QCOMPARE(texts.last(), QStringLiteral("1秒后重新连接..."));
        QCOMPARE(f.relay.connectionCount, 1);
        // Double-clicking the status line during the countdown does nothing.
        f.client.LaDoubleClick(1);
        QCOMPARE(f.client.relay.closed(), true);
        // The tenth tick reaches zero and starts the new attempt, which the fake relay sees as its
        // second connection.
        f.client.relay.Timer_WinMainTick();
        QCOMPARE(f.client.statusText(1), QStringLiteral("正在连接服务器..."));
        QVERIFY(f.relay.waitForConnections(2));
        QVERIFY(waitConnected(f));
    }

    void refusedConnectionCountsDown() {
        ConnectionFixture f;
        // A refused connection is handled like a close: the countdown starts at 10 and Timer_Check
        // is not started.
        f.relay.refuse(true);
        f.client.relay.ConnToServer();
        QVERIFY(QTest::qWaitFor([&] { return f.client.relay.Timer_WinMain.isActive(); }));
        QCOMPARE(f.client.relay.ReconnectCountdown, qint16(10));
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("CONNECTING"));
        QVERIFY(!f.client.Timer_Check.isActive());
        f.client.relay.Timer_WinMain.stop();
        // Ten ticks run the countdown out and make a new attempt, which is refused again.
        for (int i = 0; i < 10; ++i)
            f.client.relay.Timer_WinMainTick();
        QCOMPARE(f.client.statusText(1), QStringLiteral("正在连接服务器..."));
        // The new attempt fails again and starts the next countdown.
        QVERIFY(QTest::qWaitFor([&] { return f.client.relay.Timer_WinMain.isActive(); }));
        // Refusal is lifted before the second countdown, so its tenth tick connects.
        f.relay.refuse(false);
        f.client.relay.Timer_WinMain.stop();
        for (int i = 0; i < 10; ++i)
            f.client.relay.Timer_WinMainTick();
        QVERIFY(waitConnected(f));
    }

    void doubleClickReconnectsInServerMode() {
        ConnectionFixture f;
        f.client.ConnectionMode = "SERVER";
        // In SERVER mode, LaDoubleClick(0) closes the relay and LaDoubleClick(1) connects again at
        // once, with no countdown.
        f.client.LaDoubleClick(0);
        QVERIFY(f.client.relay.closed());
        f.client.LaDoubleClick(1);
        QVERIFY(waitConnected(f));
    }

    // Real time: the keep-alive every ten seconds, and the retry ten seconds after the relay closed.
    void keepAliveAndRetryInRealTime() {
        ConnectionFixture f;
        f.client.account.UserId = "7";
        f.client.relay.ConnToServer();
        QVERIFY(waitConnected(f));
        // The first hello goes out without a NUL. The keep-alive repeats it with a trailing NUL,
        // so the wait below skips the first one.
        QVERIFY(f.relay.waitForReceived("99\t1\t7"));
        QElapsedTimer clock;
        clock.start();
        // Generous upper bounds: a loaded machine delays timers by seconds, never brings them forward.
        QVERIFY(f.relay.waitForReceived(QByteArray("99\t1\t7") + '\0', 20000));
        // The keep-alive must not come earlier than 9 seconds after the hello.
        QVERIFY2(clock.elapsed() >= 9000, qPrintable(QString::number(clock.elapsed())));

        f.relay.closeClient();
        clock.restart();
        // The second accepted connection is the retry, and it must come no sooner than 9 seconds
        // after the close.
        QVERIFY(f.relay.waitForConnections(2, 20000));
        const qint64 retry = clock.elapsed();
        QVERIFY2(retry >= 9000, qPrintable(QString::number(retry)));
    }
};

QTEST_GUILESS_MAIN(TestRelayConnection)
#include "tst_relayconnection.moc"
