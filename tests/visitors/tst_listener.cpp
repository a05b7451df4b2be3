// The local listener end to end: policy, HTTP answers byte for byte, frames, socket reuse and sending.
#include "common/Gbk.h"
#include "support/ConnectionFixture.h"
#include "visitors/PeerRequest.h"

#include <QFile>
#include <QTest>

using namespace kovani;
using namespace kovani::test;

namespace {

// Sends one bare GET on a fresh visitor connection and returns everything read until the listener
// closes it. A failed connect yields a text that matches no expected answer, so the comparison
// fails visibly.
QByteArray get(ConnectionFixture& f, const QByteArray& path) {
    auto visitor = f.connectVisitor();
    if (!visitor) return "no connection";
    visitor->write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    return ConnectionFixture::readUntilClosed(*visitor);
}

// Reads share.log, which is GBK text with CRLF line ends. The split leaves one empty piece after
// the last CRLF, which is dropped, and a missing log gives an empty list.
QStringList logLines(ConnectionFixture& f) {
    QFile log(f.appFile("share.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList lines = fromGbk(log.readAll()).split("\r\n");
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

class TestListener : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void policyAnswerKeepsConnection() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor();
        QVERIFY(visitor);
        // The policy request is written apart from its terminating NUL. The answer must end in a
        // NUL, must name the configured port, and must leave the socket connected 50 ms later.
        visitor->write("<policy-file-request/>");
        visitor->write(QByteArray(1, '\0'));
        const QByteArray expected = PeerRequest::policyAnswer(f.client.settings.Port) + '\0';
        QCOMPARE(ConnectionFixture::readBytes(*visitor, expected.size()), expected);
        QVERIFY(expected.contains("to-ports=\"" + QByteArray::number(f.client.settings.Port) + "\""));
        QTest::qWait(50);
        QCOMPARE(visitor->state(), QAbstractSocket::ConnectedState);
    }

    // Each row fixes a request path and the exact bytes expected back. The query ?v=1 is ignored
    // and %20 becomes a blank. Binary content with a NUL comes back unchanged. Plain and
    // percent-encoded .. and a link leading out of share all get the not-found answer, and only
    // files actually served are logged.
    void httpAnswers_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("logged"); // share file named in share.log, empty for none
        QTest::newRow("crossdomain") << QByteArray("/crossdomain.xml") << PeerRequest::crossDomainAnswer()
                                     << "";
        QTest::newRow("listing") << QByteArray("/") << QByteArray("<root>listing</root>") << "";
        QTest::newRow("file") << QByteArray("/a.txt?v=1") << QByteArray("content of a") << "share/a.txt";
        QTest::newRow("blank in name")
            << QByteArray("/my%20file.txt") << QByteArray("\x01\x02\0\xff", 4) << "share/my file.txt";
        QTest::newRow("empty file") << QByteArray("/empty.txt") << PeerRequest::emptyFileAnswer() << "";
        QTest::newRow("missing") << QByteArray("/none.txt") << PeerRequest::notFoundAnswer() << "";
        QTest::newRow("dot dot") << QByteArray("/../Setting.ini") << PeerRequest::notFoundAnswer() << "";
        QTest::newRow("encoded dot dot")
            << QByteArray("/%2e%2e/Setting.ini") << PeerRequest::notFoundAnswer() << "";
        QTest::newRow("link out") << QByteArray("/out.txt") << PeerRequest::notFoundAnswer() << "";
    }
    void httpAnswers() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, logged);
        ConnectionFixture f;
        // Setting.ini lies one level above share, so the dot-dot rows show it is never reached;
        // out.txt is a link to it from inside share.
        f.writeAppFile("Plugins/share.xml", "<root>listing</root>");
        f.writeAppFile("Setting.ini", "[Config]\r\nUrl=secret\r\n");
        f.writeAppFile("share/a.txt", "content of a");
        f.writeAppFile("share/my file.txt", QByteArray("\x01\x02\0\xff", 4));
        f.writeAppFile("share/empty.txt", "");
        QVERIFY(QFile::link(f.appFile("Setting.ini"), f.appFile("share/out.txt")));
        QVERIFY(f.listen());

        QCOMPARE(get(f, path), answer);
        const QStringList lines = logLines(f);
        if (logged.isEmpty()) {
            QVERIFY(lines.isEmpty());
        } else {
            QCOMPARE(lines.size(), 1);
            // A logged line starts with the loopback address in brackets and ends with colon, tab
            // and the absolute path of the served file; what lies between is not checked.
            QVERIFY2(lines[0].startsWith("[127.0.0.1]["), qPrintable(lines[0]));
            QVERIFY2(lines[0].endsWith("]:\t" + QFileInfo(f.appFile(logged)).absoluteFilePath()),
                     qPrintable(lines[0]));
        }
        // The answered connection is closed and its row carries "-6".
        QCOMPARE(f.client.visitorTable.row(1)->connectionState, QStringLiteral("-6"));
    }

    void largeFileIsStreamedWhole() {
        ConnectionFixture f;
        // About 6 MiB plus an odd tail, with bytes that vary by position and by 4096-byte block,
        // so a dropped, doubled or reordered chunk changes the comparison.
        QByteArray content(6 * 1024 * 1024 + 123, '\0');
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 + i / 4096);
        f.writeAppFile("share/big.bin", content);
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor();
        QVERIFY(visitor);
        visitor->write("GET /big.bin HTTP/1.1\r\n\r\n");
        // A second request while the file is on its way is not mixed into it.
        QTest::qWait(50);
        visitor->write("GET /crossdomain.xml HTTP/1.1\r\n\r\n");
        QTest::qWait(50);
        // The connection closes after the file, and the byte count equals the file size exactly,
        // so nothing of the second request's answer was appended. The single log line is the
        // file's.
        const QByteArray received = ConnectionFixture::readUntilClosed(*visitor, 20000);
        QCOMPARE(received.size(), content.size());
        QVERIFY(received == content);
        QCOMPARE(logLines(f).size(), 1);
    }

    void framesGoToTheSocketsRow() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto first = f.connectVisitor();
        auto second = f.connectVisitor();
        QVERIFY(first && second);
        // Two NUL-ended frames arrive in one write on the second socket. Only row 2 gets typing
        // text while row 1 stays empty, which ties rows to socket indices.
        second->write(QByteArray("05\thel") + '\0' + "05\tlo" + '\0');
        QVERIFY(QTest::qWaitFor([&] { return !f.client.visitorTable.row(2)->typingText.isEmpty(); }));
        // Both typing frames of one read are handed on as one frame without its NULs: "05", "hel05", "lo".
        QCOMPARE(f.client.visitorTable.row(2)->typingText.toString(), QStringLiteral("hel05"));
        QVERIFY(f.client.visitorTable.row(1)->typingText.isEmpty());
    }

    void closedSocketIsReusedAndHighestShrinks() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto v1 = f.connectVisitor();
        auto v2 = f.connectVisitor();
        auto v3 = f.connectVisitor();
        QVERIFY(v1 && v2 && v3);
        // The socket count is one more than the three visitors while lastIndex is 3, so visitor
        // sockets and rows share numbers starting at 1.
        QCOMPARE(f.client.listener.socketCount(), 4);
        QCOMPARE(f.client.visitorTable.lastIndex(), 3);
        // Marks row 2 so the reuse below can be seen to reset the row.
        f.client.visitorTable.row(2)->typingText = "old";

        v2->disconnectFromHost();
        QVERIFY(QTest::qWaitFor(
            [&] { return f.client.listener.socket(2)->state() == QAbstractSocket::UnconnectedState; }));
        auto v4 = f.connectVisitor();
        QVERIFY(v4);
        // The new connection takes the closed slot 2 instead of growing the list, and that row
        // starts with no typing text.
        QCOMPARE(f.client.listener.socketCount(), 4);
        QVERIFY(f.client.visitorTable.row(2)->typingText.isEmpty());
        v4->write("05\tfour");
        QVERIFY(QTest::qWaitFor([&] { return f.client.visitorTable.row(2)->typingText == "four"; }));

        // Closing the highest socket shrinks both the socket list and the visitor table by one.
        v3->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return f.client.listener.socketCount() == 3; }));
        QCOMPARE(f.client.visitorTable.lastIndex(), 2);
    }

    void firstForeignConnectionSwitchesToDirect_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("mode");
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "";
        QTest::newRow("foreign") << "127.0.0.2"
                                 << "P2P";
    }
    void firstForeignConnectionSwitchesToDirect() {
        QFETCH(QString, from);
        QFETCH(QString, mode);
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor(QHostAddress(from));
        QVERIFY(visitor);
        QCOMPARE(f.client.ConnectionMode, mode);
        QCOMPARE(f.client.Timer_Check.isActive(), !mode.isEmpty());
        QCOMPARE(f.client.statusChannel.Timer_Update.isActive(), !mode.isEmpty());
        if (!mode.isEmpty()) QCOMPARE(f.client.statusText(1), QStringLiteral("连接方式:P2P直连"));
    }

    void sendToVisitorOnDirectSocket() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor();
        QVERIFY(visitor);
        // Giving row 1 the number N1 lets SendToVisitor find the direct socket. The text goes out
        // GBK-encoded with a trailing NUL, and nothing reaches the relay.
        f.client.visitorTable.setNumber(1, "N1");
        f.client.listener.SendToVisitor("N1", "03\t-1\t你好");
        const QByteArray expected = toGbk(u"03\t-1\t你好") + '\0';
        QCOMPARE(ConnectionFixture::readBytes(*visitor, expected.size()), expected);
        QVERIFY(f.relay.received.isEmpty());
    }

    void sendToVisitorOnRelay() {
        ConnectionFixture f;
        f.client.relay.ConnToServer();
        QVERIFY(QTest::qWaitFor([&] { return f.client.relay.connected(); }));
        // A row without a direct socket falls back to the relay as well.
        f.client.visitorTable.append("N2");
        // N7 matches no row, and N2 has a row but no socket. Both messages go to the relay as
        // code, tab and number, in the order sent.
        f.client.listener.SendToVisitor("N7", "10");
        f.client.listener.SendToVisitor("N2", "07");
        QVERIFY(f.relay.waitForReceived("07\tN2"));
        QVERIFY(f.relay.received.startsWith("10\tN7"));
    }

    void sendToVisitorWithRelayDownReconnectsAndDrops() {
        ConnectionFixture f;
        // With mode SERVER and no relay connection, sending switches the mode to CONNECTING, shows
        // the connecting status and opens a relay connection. The message itself is dropped rather
        // than queued.
        f.client.ConnectionMode = "SERVER";
        f.client.listener.SendToVisitor("N7", "10");
        QCOMPARE(f.client.ConnectionMode, QStringLiteral("CONNECTING"));
        QCOMPARE(f.client.statusText(1), QStringLiteral("正在连接服务器..."));
        QVERIFY(f.relay.waitForConnections(1));
        QTest::qWait(100);
        QVERIFY(!f.relay.received.contains("10"));
    }

    void keepAliveOnEverySocket() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor();
        QVERIFY(visitor);
        f.client.relay.ConnToServer();
        QVERIFY(QTest::qWaitFor([&] { return f.client.relay.connected(); }));
        // One tick of the check timer sends a single NUL byte on the direct visitor socket and on
        // the relay.
        f.client.Timer_CheckTick();
        QCOMPARE(ConnectionFixture::readBytes(*visitor, 1), QByteArray(1, '\0'));
        QVERIFY(f.relay.waitForReceived(QByteArray(1, '\0')));
    }

    void garbageAndHugeReadsAreFrames() {
        ConnectionFixture f;
        QVERIFY(f.listen());
        auto visitor = f.connectVisitor();
        QVERIFY(visitor);
        // 2 MiB of 0xfe with one NUL at offset 10, then a GET line of 100000 characters with no
        // end, must not stop the listener; a fresh connection is still answered in full.
        QByteArray garbage(2 * 1024 * 1024, '\xfe');
        garbage[10] = '\0';
        visitor->write(garbage);
        visitor->write("GET " + QByteArray(100000, 'a'));
        QTest::qWait(200);
        // Still serving others.
        auto other = f.connectVisitor();
        QVERIFY(other);
        other->write("GET /crossdomain.xml HTTP/1.1\r\n\r\n");
        QCOMPARE(ConnectionFixture::readUntilClosed(*other), PeerRequest::crossDomainAnswer());
    }

    void busyPortAsksAndCancelEnds_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok goes on") << true;
        QTest::newRow("cancel ends") << false;
    }
    void busyPortAsksAndCancelEnds() {
        QFETCH(bool, ok);
        // A plain server takes a free port first, and the client is told to listen on that port.
        // The scripted box answers OK or Cancel, and OpenListener returns that answer while the
        // listener stays down in both cases. The box text, title and kind are compared exactly.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::Any, 0));
        ConnectionFixture f;
        f.client.settings.Port = taken.serverPort();
        f.boxes.answers = {ok};
        QCOMPARE(f.client.OpenListener(), ok);
        QCOMPARE(f.boxes.shown.size(), 1);
        QCOMPARE(f.boxes.shown[0].text,
                 "本地TCP端口(" + QString::number(taken.serverPort()) +
                     ")已被占用，请检查本软件是否已在运行中。\r\n单击“确定”继续运行，“取消”退出！");
        QCOMPARE(f.boxes.shown[0].title, QStringLiteral("错误"));
        QCOMPARE(f.boxes.shown[0].kind, QStringLiteral("okcancel"));
        QVERIFY(!f.client.listener.listening());
    }
};

QTEST_GUILESS_MAIN(TestListener)
#include "tst_listener.moc"
