/*
 * Tests ChatSession against a real Client in a temporary folder, with scripted message boxes and
 * fake view, peer link and notifier standing in for the window and the network. init builds a
 * fresh client, visitor row 1001 and session for every test. The tests then call Timer1_Timer by
 * hand to consume the row's pendingMessages field, whose entries are NUL-separated, and call
 * Timer2_Timer for the shake. Results are read back from what the fakes recorded and from the
 * session's history document. WebHost is a minimal HTTP server on localhost, used to check the
 * POST that UploadFile makes and what happens to its answer.
 */
#include "chat/ChatSession.h"
#include "chat/ChatView.h"
#include "chat/CheckData.h"
#include "startup/Client.h"
#include "support/ScriptedMessageBoxes.h"
#include "visitors/Notifier.h"
#include "visitors/PeerLink.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;
using kovani::test::ScriptedMessageBoxes;

namespace {

struct FakeView : ChatView {
    // Each printed line is recorded as the class name, a colon, then the HTML.
    QStringList lines; // "class:html"
    QString caption;
    // Starts as a non-empty placeholder, so a test can tell that showDetails was called with an
    // empty list.
    QStringList details{QStringLiteral("unset")};
    QString tip;
    // Starting point that tst_ChatSession's shake test uses as its origin.
    QPoint position{500, 300};
    // Runs at most once: std::exchange clears the hook before calling it. This lets a test add
    // pending entries while a line is being printed.
    std::function<void()> duringPrint;

    void PrintChat(const QString& str, const QString& classname) override {
        lines << classname + QLatin1Char(':') + str;
        if (duringPrint) std::exchange(duringPrint, nullptr)();
    }
    void setCaption(const QString& c) override { caption = c; }
    void showDetails(const QStringList& values) override { details = values; }
    void ShowTipBox(const QString& title, const QString& text) override {
        tip = title + QLatin1Char('|') + text;
    }
    QPoint windowPosition() const override { return position; }
    void moveWindow(const QPoint& p) override { position = p; }
    void bringToFront() override {}
};

struct FakePeers : PeerLink {
    // Only SendToVisitor is recorded; the other peer calls do nothing.
    QStringList sent; // "number|frame"
    void SendToVisitor(const QString& number, const QString& frame) override {
        sent << number + QLatin1Char('|') + frame;
    }
    void SendOnPeer(qint16, const QString&) override {}
    void ClosePeer(qint16) override {}
};

struct FakeNotifier : Notifier {
    // Holds the name of each sound played, in order.
    QStringList sounds;
    void PlayWav(const QString& name) override { sounds << name; }
    void OpenTip(const QString&) override {}
    void StartMsgCount() override {}
};

// A web host that answers every request with one scripted answer and records what it received.
struct WebHost {
    QTcpServer server;
    QByteArray request;
    QByteArray status = "200 OK";
    QByteArray answer;
    // While true, requests are read but never answered, so a test can leave an upload in flight.
    bool hold = false; // keep the request unanswered
    WebHost() {
        // Port 0 lets the system pick a free port; url() reads it back from serverPort.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request += socket->readAll();
                const qsizetype headerEnd = request.indexOf("\r\n\r\n");
                // The code waits until the whole header block has arrived before it reads
                // Content-Length.
                if (headerEnd < 0 || hold) return;
                // The length comes from the text after the lower-cased "content-length:", up to
                // the next CR. For example "Content-Length: 14" gives 14.
                const int length = request.mid(request.toLower().indexOf("content-length:") + 15)
                                       .split('\r')
                                       .value(0)
                                       .trimmed()
                                       .toInt();
                // The code also waits for the full body, header end plus 4 plus the length, before
                // it answers.
                if (request.size() < headerEnd + 4 + length) return;
                // It sends one fixed status and answer with Connection: close, then drops the
                // socket.
                socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " +
                              QByteArray::number(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer);
                socket->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()); }
    // Gives the bytes after the blank line that ends the headers.
    QByteArray body() const { return request.mid(request.indexOf("\r\n\r\n") + 4); }
};

QString nul(QString text) {
    // Turns the readable '|' separators into the NUL characters that separate pending entries, so
    // "|03\t1\tx\t" is one entry with a leading NUL.
    return text.replace(QLatin1Char('|'), QChar(u'\0'));
}

} // namespace

class tst_ChatSession : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<Client> client;
    FakeView view;
    FakePeers peers;
    FakeNotifier notifier;
    std::unique_ptr<ChatSession> session;
    // The row index that append returns, passed to SetClient.
    qint16 index = 0;

    // Looks the row up by number on each call instead of keeping a reference.
    VisitorRow& row() { return *client->visitorTable.row(client->visitorTable.findByNumber(u"1001")); }
    QDomElement historyRoot() { return session->history().document().documentElement(); }
    int historyLines() { return historyRoot().elementsByTagName(QStringLiteral("message")).count(); }

private Q_SLOTS:
    // Everything is rebuilt per test so the recorded lines, sends, sounds and box answers all
    // start empty.
    void init() {
        boxes = ScriptedMessageBoxes();
        client = std::make_unique<Client>(dir.path(), boxes);
        client->visitorHooks.peers = &peers;
        client->visitorHooks.notifier = &notifier;
        // Assigning a fresh FakeView also clears a leftover duringPrint hook and resets the
        // position to 500,300.
        view = FakeView();
        peers.sent.clear();
        notifier.sounds.clear();
        index = client->visitorTable.append(QStringLiteral("1001"));
        VisitorRow& r = row();
        r.connectionState = QStringLiteral("-2");
        r.location = QStringLiteral("北京");
        r.displayName = QStringLiteral("北京访客");
        r.pageTitle = QStringLiteral("首页");
        session = std::make_unique<ChatSession>(*client, view);
        session->SetClient(index);
    }
    // The history file is removed so the next test's session starts with no kept lines.
    void cleanup() {
        session.reset();
        QFile::remove(dir.filePath(QStringLiteral("History/1001.xml")));
    }

    void setClientShowsVisitor() {
        QCOMPARE(session->Key, QStringLiteral("V1001"));
        // The caption is built from the row's location. The details are shown as an empty list,
        // and the tip lists the page title with the two link fields left empty.
        QCOMPARE(view.caption, QStringLiteral("与来自北京的访客对话中"));
        QVERIFY(view.details.isEmpty());
        QCOMPARE(view.tip,
                 QStringLiteral("相关信息提示|当前页面标题:首页\r\n当前页面链接:\r\n来源页面链接:"));
    }

    // A kind 1 entry is printed as im_info. It is not written to history, and the pending field is
    // emptied once it is consumed.
    void noticeIsPrintedAndNotKept() {
        row().pendingMessages = nul(QStringLiteral("|03\t1\t访客已接受对话邀请\t"));
        session->Timer1_Timer();
        QCOMPARE(view.lines, QStringList{QStringLiteral("im_info:访客已接受对话邀请")});
        QCOMPARE(historyLines(), 0);
        QVERIFY(row().pendingMessages.isEmpty());
    }

    void visitorLinesArePrintedAndKept() {
        // The first entry has an empty time field and the second carries its own time.
        row().pendingMessages = nul(QStringLiteral("|03\t-1\t<b>你好</b>\t|03\t-2\t文件\t2009-5-7 9:05:07"));
        session->Timer1_Timer();
        QCOMPARE(view.lines.size(), 4);
        QVERIFY(view.lines[0].startsWith(QStringLiteral("im_from:北京访客  ")));
        // An entry with no time gets the current ChatSession::Time(), so only the length of that
        // line is checked.
        QCOMPARE(view.lines[0].size(),
                 QStringLiteral("im_from:北京访客  ").size() + ChatSession::Time().size());
        QCOMPARE(view.lines[1], QStringLiteral("im_content:<b>你好</b>"));
        QCOMPARE(view.lines[2], QStringLiteral("im_from:北京访客  2009-5-7 9:05:07"));
        QCOMPARE(view.lines[3], QStringLiteral("im_content:文件"));
        QCOMPARE(historyLines(), 2);
        // Each line is grouped under a date element. The dated entry gets its own day label, and
        // the undated one gets today's.
        const QDomNodeList dates = historyRoot().elementsByTagName(QStringLiteral("date"));
        QCOMPARE(dates.item(0).toElement().attribute(QStringLiteral("label")),
                 QStringLiteral("2009年5月7日"));
        QCOMPARE(dates.item(1).toElement().attribute(QStringLiteral("label")),
                 HistoryStore::dayLabel(QDate::currentDate()));
        QVERIFY(row().pendingMessages.isEmpty());
        QVERIFY(session->visitor().pendingMessages.isEmpty());
    }

    void entriesArrivingWhilePrintingWait() {
        row().pendingMessages = nul(QStringLiteral("|03\t1\tfirst\t"));
        const QString late = nul(QStringLiteral("|03\t1\tlate\t"));
        // The hook appends an entry while the first one is being printed.
        view.duringPrint = [&] { row().pendingMessages += late; };
        session->Timer1_Timer();
        QCOMPARE(view.lines, QStringList{QStringLiteral("im_info:first")});
        // The late entry stays in the field for the next tick; it is neither printed now nor lost.
        QCOMPARE(row().pendingMessages, late);
        session->Timer1_Timer();
        QCOMPARE(view.lines.last(), QStringLiteral("im_info:late"));
        QVERIFY(row().pendingMessages.isEmpty());
    }

    void reloadEntryEmptiesDetails() {
        // infoChanged set to -1 asks for a detail reload: 17 values, the first being the number,
        // and the flag is set back to 0.
        row().infoChanged = -1;
        session->Timer1_Timer();
        QCOMPARE(view.details.size(), 17);
        QCOMPARE(view.details[0], QStringLiteral("1001"));
        QCOMPARE(row().infoChanged, qint16(0));
        row().connectionState.clear();
        // A "10" entry while the connection state is empty clears the details and switches the
        // caption.
        row().pendingMessages = nul(QStringLiteral("|10"));
        session->Timer1_Timer();
        QVERIFY(view.details.isEmpty());
        QCOMPARE(view.caption, QStringLiteral("离线消息"));
    }

    void detailValuesFollowTheCaptions() {
        VisitorRow r;
        r.visitTime = QDateTime(QDate(2009, 5, 7), QTime(14, 32, 22));
        r.referrer = QStringLiteral("http://ref/");
        const QStringList values = ChatSession::detailValues(r);
        // There is one value per caption, found by its caption, so the two lists must stay the
        // same length and order. Dates are formatted without leading zeros, and unset fields give
        // empty strings.
        QCOMPARE(values.size(), ChatSession::kDetailCaptions.size());
        QCOMPARE(values[ChatSession::kDetailCaptions.indexOf(QStringLiteral("来访时间"))],
                 QStringLiteral("2009-5-7 14:32:22"));
        QCOMPARE(values[ChatSession::kDetailCaptions.indexOf(QStringLiteral("来源网址"))],
                 QStringLiteral("http://ref/"));
        QCOMPARE(values[ChatSession::kDetailCaptions.indexOf(QStringLiteral("最后访问"))], QString());
    }

    void typingShowsInCaption() {
        row().typingText = QStringLiteral("a&b");
        session->Timer1_Timer();
        // The ampersand in the typing text is doubled in the caption.
        QCOMPARE(view.caption, QStringLiteral("正在输入:a&&b"));
        row().typingText.clear();
        session->Timer1_Timer();
        QCOMPARE(view.caption, QStringLiteral("与来自北京的访客对话中"));
    }

    void vanishedRowLeavesWindowUnchanged() {
        row().pendingMessages = nul(QStringLiteral("|03\t1\tx\t"));
        // Once the row is gone the tick changes nothing, neither the lines nor the caption.
        client->visitorTable.clear();
        view.caption = QStringLiteral("kept");
        session->Timer1_Timer();
        QVERIFY(view.lines.isEmpty());
        QCOMPARE(view.caption, QStringLiteral("kept"));
    }

    void shakeRunsEightyTicksAroundTheOrigin() {
        // shakeFlag set to -1 starts a shake. The tick clears the flag, starts Timer2 and plays
        // "ring".
        row().shakeFlag = -1;
        session->Timer1_Timer();
        QCOMPARE(row().shakeFlag, qint16(0));
        QVERIFY(session->Timer2.isActive());
        QCOMPARE(notifier.sounds, QStringList{QStringLiteral("ring")});
        const QPoint origin(500, 300);
        int ticks = 0, widest = 0;
        QList<QPoint> firstMoves;
        // The 200-tick cap stops the loop from hanging if Timer2 never stops.
        while (session->Timer2.isActive() && ticks < 200) {
            session->Timer2_Timer();
            ++ticks;
            const QPoint offset = view.position - origin;
            widest = std::max(widest, std::abs(offset.x()));
            if (firstMoves.size() < 4) firstMoves << offset;
        }
        // The shake lasts exactly 80 ticks and ends back at the origin. Its widest swing is 7
        // pixels, and the first four moves go around the corners of the origin.
        QCOMPARE(ticks, 80);
        QCOMPARE(view.position, origin);
        QCOMPARE(widest, 7); // 100 twips
        QCOMPARE(firstMoves, (QList<QPoint>{{-7, 7}, {7, 7}, {7, -7}, {-7, -7}}));
    }

    void sendingPrintsKeepsAndSends() {
        client->settings.Url = QStringLiteral("http://host/");
        ChatFont own;
        own.name = QStringLiteral("Sans");
        ChatFont bold = own;
        bold.bold = true;
        // Leading and trailing blanks are trimmed. Only bold differs from own, so the style is
        // just font-weight, and the LF becomes <br />.
        QVERIFY(session->SendChatText(QStringLiteral("  hi [:smile]\nthere  "), bold, own));
        const QString html = QStringLiteral("<span style=\"font-weight:bold\">hi <img "
                                            "src=http://host/images/smiley/smile.gif><br />there</span>");
        QCOMPARE(view.lines.size(), 2);
        QVERIFY(view.lines[0].startsWith(QStringLiteral("im_to:您  ")));
        QCOMPARE(view.lines[1], QStringLiteral("im_content:") + html);
        QCOMPARE(peers.sent, QStringList{QStringLiteral("1001|03\t-1\t") + html});
        // The sent line is the first message under the first date element, kept as im_to from the
        // operator label with the same HTML that went to the peer.
        const QDomElement m = historyRoot().firstChildElement().firstChildElement();
        QCOMPARE(m.attribute(QStringLiteral("class")), QStringLiteral("im_to"));
        QCOMPARE(m.attribute(QStringLiteral("usr")), QStringLiteral("您"));
        QCOMPARE(m.text(), html);
    }

    void blankTextSendsNothing() {
        // Text that is only blanks returns false and neither prints nor sends anything.
        QVERIFY(!session->SendChatText(QStringLiteral("    "), ChatFont(), ChatFont()));
        QVERIFY(view.lines.isEmpty());
        QVERIFY(peers.sent.isEmpty());
    }

    void quakeIsPrintedAndSentNotKept() {
        // Quake prints a notice and sends a bare 07 frame, but writes nothing to history.
        session->Quake();
        QCOMPARE(view.lines, QStringList{QStringLiteral("im_info:您发送了一个闪屏振动！")});
        QCOMPARE(peers.sent, QStringList{QStringLiteral("1001|07")});
        QCOMPARE(historyLines(), 0);
    }

    void closingSavesTheHistory() {
        row().pendingMessages = nul(QStringLiteral("|03\t-1\tkept line\t"));
        session->Timer1_Timer();
        // Close writes the history, which a new HistoryStore loaded from the same folder and
        // number reads back.
        session->Close();
        HistoryStore reloaded;
        reloaded.load(dir.path(), QStringLiteral("1001"));
        QCOMPARE(reloaded.document().documentElement().text(), QStringLiteral("kept line"));
    }

    void uploadAnswers_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("boxTexts");
        QTest::addColumn<int>("kept");
        // A picture answer is sent as an img of the address that follows "OK".
        const QString img = QStringLiteral("<img src=\"http://h/u/1.png\">");
        // For a file, the "14" frame carries the last part of the address, 123.zip, and the file
        // title. The title is also printed in the success notice, and nothing goes to history.
        QTest::newRow("file") << "file" << 200 << "OKhttp://h/u/123.zip" << true
                              << QStringList{"im_info:文件 “price list.zip” 发送成功"}
                              << QStringList{"1001|14\t123.zip\tprice list.zip"} << QStringList{} << 0;
        QTest::newRow("picture confirmed")
            << "image" << 200 << "OKhttp://h/u/1.png" << true << QStringList{"im_to:", "im_content:" + img}
            << QStringList{"1001|03\t-1\t" + img} << QStringList{"已生成图像预览，是否发送给对方？"} << 1;
        // When the confirmation is refused, the picture is still printed locally. A cancel notice
        // follows, and nothing is sent or kept.
        QTest::newRow("screenshot cancelled")
            << "catch" << 200 << "OKhttp://h/u/1.png" << false
            << QStringList{"im_to:", "im_content:" + img, "im_info:您取消了所发送的截屏"} << QStringList{}
            << QStringList{"已生成截屏预览，是否发送给对方？"} << 0;
        QTest::newRow("picture cancelled")
            << "image" << 200 << "OKhttp://h/u/1.png" << false
            << QStringList{"im_to:", "im_content:" + img, "im_info:您取消了所发送的图像"} << QStringList{}
            << QStringList{"已生成图像预览，是否发送给对方？"} << 0;
        // The code accepts only an upper-case "OK" prefix. Any other answer is shown as is in a
        // box, and nothing is printed or sent.
        QTest::newRow("lower-case ok is an error")
            << "image" << 200 << "ok http://h/" << true << QStringList{} << QStringList{}
            << QStringList{"ok http://h/"} << 0;
        QTest::newRow("host error") << "file" << 200 << "文件太大" << true << QStringList{} << QStringList{}
                                    << QStringList{"文件太大"} << 0;
        // A non-200 status gives no box, no print and no send.
        QTest::newRow("status 500") << "file" << 500 << "OKhttp://h/x" << true << QStringList{}
                                    << QStringList{} << QStringList{} << 0;
    }
    void uploadAnswers() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(bool, confirm);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, boxTexts);
        QFETCH(int, kept);
        // The single scripted answer decides the one confirmation box, if one is shown.
        boxes.answers = {confirm};
        CheckData handler;
        handler.MyDlg = session.get();
        handler.FileTitle = QStringLiteral("price list.zip");
        handler.DataType = kind;
        handler.handleAnswer(status, answer);
        QStringList printed = view.lines;
        // im_to lines carry the current time, so they are cut down to their class before
        // comparing.
        for (QString& l : printed)
            if (l.startsWith(QLatin1String("im_to:"))) l = QStringLiteral("im_to:");
        QCOMPARE(printed, lines);
        QCOMPARE(peers.sent, sent);
        QCOMPARE(boxes.texts(), boxTexts);
        QCOMPARE(historyLines(), kept);
    }

    void uploadPostsTheFileAndSendsThePicture() {
        WebHost host;
        host.answer = "OKhttp://h/up/9.png";
        client->settings.Url = host.url();
        const QString path = dir.filePath(QStringLiteral("shot.png"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These three bytes encode to "+//+", which shows that the body keeps Base64's '+' and '/'
        // without percent-encoding them.
        f.write(QByteArray("\xfb\xff\xfe", 3));
        f.close();
        QVERIFY(session->UploadFile(path, QStringLiteral("image")));
        QTRY_COMPARE(peers.sent, QStringList{QStringLiteral("1001|03\t-1\t<img src=\"http://h/up/9.png\">")});
        QVERIFY(host.request.startsWith("POST /api/getfile.php?token=pic&filetype=png HTTP/1.1\r\n"));
        QVERIFY(host.request.contains("Content-Type: application/x-www-form-urlencoded\r\n"));
        QCOMPARE(host.body(), QByteArray("&filedata=+//+"));
        // A file that cannot be read makes UploadFile return false.
        QVERIFY(!session->UploadFile(dir.filePath(QStringLiteral("missing.png")), QStringLiteral("image")));
    }

    void answerAfterTheWindowClosedIsDropped() {
        WebHost host;
        host.hold = true;
        client->settings.Url = host.url();
        const QString path = dir.filePath(QStringLiteral("a.zip"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("zip");
        f.close();
        // The network manager belongs to the test and outlives the session, so the reply can still
        // arrive after the session is gone.
        QNetworkAccessManager sharedNetwork; // outlives the window
        session->network = &sharedNetwork;
        QVERIFY(session->UploadFile(path, QStringLiteral("file")));
        QTRY_VERIFY(!host.request.isEmpty());
        session.reset();
        host.hold = false;
        const QList<QTcpSocket*> sockets = host.server.findChildren<QTcpSocket*>();
        for (QTcpSocket* s : sockets)
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nOKhttp://x"), s->disconnectFromHost();
        QTest::qWait(300);
        // After the session is destroyed the answer is dropped: nothing is sent and no box is
        // shown.
        QVERIFY(peers.sent.isEmpty());
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ChatSession)
#include "tst_ChatSession.moc"
