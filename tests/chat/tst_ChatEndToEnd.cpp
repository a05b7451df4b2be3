// The chat window on the real relay connection, dispatcher and windows: a visitor's frames from the fake
// relay open the window, the operator's messages, pictures and shakes leave on the relay.
#include "chat/ChatSession.h"
#include "chat/ui/DialogWindows.h"
#include "chat/ui/TranscriptView.h"
#include "chat/ui/frmDialog.h"
#include "common/Gbk.h"
#include "history/HistoryStore.h"
#include "support/ConnectionFixture.h"
#include "support/TranscriptScript.h"
#include "support/VisitorFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

using namespace kovani;
using namespace kovani::test;

namespace {

// Every frame from the fake relay is tagged with kNumber. Windows are found by kKey, which is the
// number with a V in front, the same shape tst_ChatSession checks for ChatSession::Key.
const QString kNumber = QStringLiteral("7001");
const QString kKey = QStringLiteral("V7001");

// A read of the relay: the frame, TAB and the visitor number, in GBK.
QByteArray fromVisitor(const QString& frame) {
    // The same helper also builds the bytes the relay is expected to receive from the client, so
    // outgoing frames carry the same TAB-and-number tail.
    return toGbk(frame + QLatin1Char('\t') + kNumber);
}

} // namespace

// One fixture and one window list serve every slot, so the slots run in order and each later slot
// reuses the visitor row and the connection left by the ones before it.
class tst_ChatEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectionFixture> f;
    // Registered as the client's chatWindows hook in initTestCase, so the dispatcher opens its
    // windows through this list.
    std::unique_ptr<DialogWindows> windows;

    // Gives null while no window for the key is open. The tests use this both to see that a frame
    // opened a window and to see that close removed it.
    frmDialog* window() const { return windows->find(kKey); }

    // The open chat window of the visitor, opened as the operator would when there is none, with its
    // transcript ready.
    frmDialog* openWindow() {
        // visitorMessageOpensWindowAndReachesHistory closes its window, so the later slots reopen
        // it through the roster the way the operator would.
        if (!window()) f->client.visitorRoster.OpenDialog(kKey);
        frmDialog* w = window();
        // Timer1 being active is taken as the sign that the transcript is ready. The function
        // returns null after 30 s, so the caller's QVERIFY fails instead of dereferencing.
        if (!w || !QTest::qWaitFor([&] { return w->session().Timer1.isActive(); }, 30000)) return nullptr;
        return w;
    }

    QString transcriptHtml(frmDialog& w) {
        const auto html = evaluateTranscript(*w.Web1, QStringLiteral("document.body.innerHTML"));
        // If the script gives no result the text is empty, so the QTRY checks keep polling instead
        // of failing at once.
        return html.value_or(QVariant()).toString();
    }

    // What the relay received after `mark` bytes, once it holds `bytes`.
    bool relayReceives(const QByteArray& bytes, qsizetype mark) {
        // Only bytes after mark are searched, so frames sent by earlier slots cannot satisfy the
        // check.
        return QTest::qWaitFor([&] { return f->relay.received.mid(mark).contains(bytes); }, 5000);
    }

private Q_SLOTS:
    void initTestCase() {
        f = std::make_unique<ConnectionFixture>();
        windows = std::make_unique<DialogWindows>(f->client);
        f->client.visitorHooks.chatWindows = windows.get();
        // Set before any visitor frame arrives.
        f->client.settings.AutoDialogMsg = 1;
        f->client.relay.ConnToServer();
        // Both ends must report the connection before the first frame is pushed to the client.
        QVERIFY(QTest::qWaitFor([&] { return f->client.relay.connected() && f->relay.clientConnected(); }));
        f->relay.sendToClient(fromVisitor(
            VisitorFixture::onlineFrame(QStringLiteral("-2"), kNumber, QStringLiteral("%C9%CF%BA%A3"))));
        // The visitor counts as known once findByNumber gives a non-zero index.
        QVERIFY(QTest::qWaitFor([&] { return f->client.visitorTable.findByNumber(kNumber) != 0; }));
        QVERIFY(!window()); // online alone opens nothing
    }
    void cleanupTestCase() {
        // The QPointer clears itself when the window is destroyed, so the QTRY below waits out the
        // deferred deletion before the fixture, and with it the web engine, is torn down.
        const QPointer<frmDialog> open = window();
        windows.reset();
        QTRY_VERIFY(!open); // the web pages go before the web engine's profile
        f.reset();
    }

    void visitorMessageOpensWindowAndReachesHistory() {
        // Code 03 with kind -1 is a visitor line; in tst_ChatSession, kind 1 prints as an info
        // notice instead.
        f->relay.sendToClient(fromVisitor(QStringLiteral("03\t-1\t<b>有货吗</b>")));
        QVERIFY(QTest::qWaitFor([&] { return window() != nullptr; }));
        frmDialog* w = window();
        QCOMPARE(w->windowTitle(), QStringLiteral("与来自上海的访客对话中"));
        QVERIFY(QTest::qWaitFor([&] { return w->session().Timer1.isActive(); }, 30000));
        QTRY_VERIFY_WITH_TIMEOUT(
            transcriptHtml(*w).contains(QStringLiteral("<div class=\"im_content\"><b>有货吗</b></div>")),
            30000);
        // The "from" line is the display name, two spaces, then the time.
        QVERIFY(transcriptHtml(*w).contains(QStringLiteral("<div class=\"im_from\">上海访客  ")));

        w->close();
        QTRY_VERIFY(!window());
        // Closing the window wrote the history file, so a fresh store loaded from the app folder
        // sees exactly the one visitor line, with its HTML kept as raw text.
        HistoryStore saved;
        saved.load(f->client.appFolder(), kNumber);
        const QDomNodeList lines = saved.document().elementsByTagName(QStringLiteral("message"));
        QCOMPARE(lines.count(), 1);
        const QDomElement line = lines.at(0).toElement();
        QCOMPARE(line.attribute(QStringLiteral("class")), QStringLiteral("im_from"));
        QCOMPARE(line.attribute(QStringLiteral("usr")), QStringLiteral("上海访客"));
        QCOMPARE(line.text(), QStringLiteral("<b>有货吗</b>"));
    }

    void operatorMessageLeavesOnRelay() {
        frmDialog* w = openWindow();
        QVERIFY(w);
        // Only bold differs from the operator's own font, so the expected span carries font-weight
        // alone.
        ChatFont bold = w->ownFont();
        bold.bold = true;
        w->setComposeFont(bold);
        const qsizetype mark = f->relay.received.size();
        w->InputBox->setPlainText(QStringLiteral("您好[:smile]\r\n请稍等"));
        w->Toolbar3->findChild<QAction*>(QStringLiteral("SendBtn"))->trigger();

        // The CRLF becomes <br /> and [:smile] becomes an img under settings.Url, all inside one
        // style span.
        const QString html = QStringLiteral("<span style=\"font-weight:bold\">您好<img src=") +
                             f->client.settings.Url +
                             QStringLiteral("images/smiley/smile.gif><br />请稍等</span>");
        QVERIFY(relayReceives(fromVisitor(QStringLiteral("03\t-1\t") + html), mark));
        QVERIFY(w->InputBox->toPlainText().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHtml(*w).contains(QStringLiteral("请稍等")), 10000);
    }

    void pictureUploadPostsRequestThenSendsImg() {
        frmDialog* w = openWindow();
        QVERIFY(w);
        // The filler bytes give Base64 that contains '+', '/' and a trailing '=', which the body
        // checks below need.
        const QByteArray picture = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(300, '\xfb');
        f->writeAppFile(QStringLiteral("shot one.png"), picture);
        const QString address = f->web.baseUrl() + QStringLiteral("upload/55.png");
        // The fake host answers "OK" followed by the picture address, the success shape that
        // CheckData accepts.
        f->web.uploadAnswer.body = "OK" + address.toUtf8();
        const int uploadsBefore = int(f->web.uploads.size());
        const int boxesBefore = int(f->boxes.shown.size());
        const qsizetype mark = f->relay.received.size();

        QVERIFY(w->session().UploadFile(f->appFile(QStringLiteral("shot one.png")), QStringLiteral("image")));
        QVERIFY(f->web.waitForUploads(uploadsBefore + 1));
        const FakeWebHost::Upload& upload = f->web.uploads.last();
        QCOMPARE(upload.method, QByteArray("POST"));
        QCOMPARE(upload.url.path(), QStringLiteral("/api/getfile.php"));
        // A picture upload uses token=pic, and the file type is taken from the name's extension.
        QCOMPARE(upload.url.query(), QStringLiteral("token=pic&filetype=png"));
        QCOMPARE(upload.contentType, QByteArray("application/x-www-form-urlencoded"));
        // Base64 as it is, "+", "/" and "=" not percent-encoded.
        QCOMPARE(upload.body, "&filedata=" + picture.toBase64());
        QVERIFY(upload.body.contains('+') && upload.body.contains('/') && upload.body.endsWith('='));

        const QString img = QStringLiteral("<img src=\"") + address + QStringLiteral("\">");
        QVERIFY(relayReceives(fromVisitor(QStringLiteral("03\t-1\t") + img), mark));
        // Exactly one new box, the preview confirmation, is shown before the img frame leaves.
        QCOMPARE(f->boxes.shown.size(), boxesBefore + 1);
        QCOMPARE(f->boxes.shown.last().text, QStringLiteral("已生成图像预览，是否发送给对方？"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHtml(*w).contains(address), 10000);
    }

    void visitorShakeShakesWindow() {
        frmDialog* w = openWindow();
        QVERIFY(w);
        const QPoint origin = w->pos();
        // A bare 07 frame from the visitor is a shake.
        f->relay.sendToClient(fromVisitor(QStringLiteral("07")));
        QVERIFY(QTest::qWaitFor([&] { return w->session().shakeLevel() > 0; }, 5000));
        QVERIFY(w->session().Timer2.isActive());
        QVERIFY(QTest::qWaitFor([&] { return w->pos() != origin; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !w->session().Timer2.isActive(); }, 10000));
        QCOMPARE(w->pos(), origin);
        // After the shake the window is back at its starting position and the row's shakeFlag is
        // cleared to 0.
        QCOMPARE(f->client.visitorTable.row(f->client.visitorTable.findByNumber(kNumber))->shakeFlag, 0);
    }

    void operatorShakeSendsShake() {
        frmDialog* w = openWindow();
        QVERIFY(w);
        const qsizetype mark = f->relay.received.size();
        // The Quake action sends the same bare 07 frame to the visitor and prints a notice in the
        // transcript.
        w->Toolbar2->findChild<QAction*>(QStringLiteral("Quake"))->trigger();
        QVERIFY(relayReceives(fromVisitor(QStringLiteral("07")), mark));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHtml(*w).contains(QStringLiteral("您发送了一个闪屏振动！")),
                                 10000);
    }
};

int main(int argc, char** argv) {
    // A full QApplication is needed, not the guiless one, because real windows and web pages are
    // created.
    QApplication app(argc, argv);
    tst_ChatEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ChatEndToEnd.moc"
