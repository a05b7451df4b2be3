/*
 * Tests the visitor chat window frmDialog as opened through the client's visitor roster and
 * tracked by DialogWindows. init builds a fresh Client and DialogWindows for each test and wires
 * FakePeers in as the peer link, so frames sent to visitors can be read back from peers.sent. The
 * tests cover window reuse, invitations, incoming lines in the transcript, history saving on
 * close, title order, send keys, layout, the Share action and the banner. The temporary directory
 * lives as long as the test object, so files written by one test stay for the later ones.
 */
#include "chat/ChatSession.h"
#include "chat/ui/DialogWindows.h"
#include "chat/ui/TranscriptView.h"
#include "chat/ui/frmDialog.h"
#include "startup/Client.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TranscriptScript.h"
#include "visitors/PeerLink.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWebEngineView>

using namespace kovani;

namespace {
// Records each frame sent to a visitor as "number|frame"; frames for peers are dropped.
struct FakePeers : PeerLink {
    QStringList sent;
    void SendToVisitor(const QString& number, const QString& frame) override {
        sent << number + QLatin1Char('|') + frame;
    }
    void SendOnPeer(qint16, const QString&) override {}
    void ClosePeer(qint16) override {}
};
} // namespace

class tst_frmDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Passed to every Client so message boxes raised during a test are answered by script.
    test::ScriptedMessageBoxes boxes;
    std::unique_ptr<Client> client;
    std::unique_ptr<DialogWindows> windows;
    FakePeers peers;

    // Text of the transcript web view with markup stripped; an empty string when the script gives
    // no answer.
    QString transcriptText(frmDialog& w) {
        const auto text = test::evaluateTranscript(*w.Web1, QStringLiteral("document.body.innerText"));
        return text.value_or(QVariant()).toString();
    }

    // Opens through the roster, then looks up by the same "V"-prefixed key; yields null if no
    // window was made.
    frmDialog* open(const QString& number) {
        client->visitorRoster.OpenDialog(QStringLiteral("V") + number);
        return windows->find(QStringLiteral("V") + number);
    }

private Q_SLOTS:
    // A new Client per test, rooted in the shared temporary directory, with the chat window list
    // and fake peers hooked in before any window opens.
    void init() {
        client = std::make_unique<Client>(dir.path(), boxes);
        client->settings.Url = QStringLiteral("http://127.0.0.1:9/");
        windows = std::make_unique<DialogWindows>(*client);
        client->visitorHooks.chatWindows = windows.get();
        client->visitorHooks.peers = &peers;
        peers.sent.clear();
    }
    // Windows go first because DialogWindows was built with a reference to the client.
    void cleanup() {
        windows.reset();
        client.reset();
    }

    void openingShowsLinesAndClosingKeepsThem() {
        // Row fields are set before opening because the window reads the visitor row when it
        // opens.
        const qint16 index = client->visitorTable.append(QStringLiteral("2001"));
        client->visitorTable.row(index)->connectionState = QStringLiteral("-2");
        client->visitorTable.row(index)->displayName = QStringLiteral("上海访客");
        frmDialog* w = open(QStringLiteral("2001"));
        QVERIFY(w);
        QCOMPARE(w->Key(), QStringLiteral("V2001"));
        QVERIFY(peers.sent.isEmpty()); // the visitor has a connection: no invitation
        // A second open for the same visitor returns the existing window rather than a new one.
        QCOMPARE(open(QStringLiteral("2001")), w);
        QCOMPARE(windows->windows().size(), 1);

        // The session's timer only runs once the window is up; the test waits for it instead of
        // assuming it.
        QTRY_VERIFY_WITH_TIMEOUT(w->session().Timer1.isActive(), 20000);
        // The pending buffer starts with a NUL character; writing "|" and replacing it keeps the
        // literal free of an embedded NUL.
        client->visitorTable.row(index)->pendingMessages =
            QStringLiteral("|03\t-1\t<i>在吗</i>\t").replace(QLatin1Char('|'), QChar(u'\0'));
        // The timer handler is called directly so the pending line is processed now, not at the
        // next tick.
        w->session().Timer1_Timer();
        // innerText holds the words but not the tags, so the italic markup was rendered rather
        // than shown.
        QTRY_VERIFY_WITH_TIMEOUT(transcriptText(*w).contains(QStringLiteral("在吗")), 10000);
        QCOMPARE(w->RightInfo->topLevelItem(0)->text(2),
                 QStringLiteral("2001")); // info-changed set by the opener

        // The window leaves the list after the close completes, hence the retrying check.
        w->close();
        QTRY_VERIFY(!windows->find(QStringLiteral("V2001")));
        // History is written per visitor number under the client directory and keeps the raw
        // markup of the line.
        QFile saved(dir.filePath(QStringLiteral("History/2001.xml")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("<i>"));
    }

    // Opened out of number order; titles() must follow opening order.
    void titlesInOpeningOrder() {
        frmDialog* second = open(QStringLiteral("2002"));
        frmDialog* first = open(QStringLiteral("2001"));
        QVERIFY(first && second);
        QCOMPARE(windows->titles(), QStringList({second->windowTitle(), first->windowTitle()}));
        second->close();
        QTRY_VERIFY(!windows->find(QStringLiteral("V2002")));
        QCOMPARE(windows->titles(), QStringList{first->windowTitle()});
    }

    void sendKeysAndLayout() {
        // Both settings are read when the window opens, so they are set before open.
        client->settings.SendKey = 2;
        client->settings.OpenRight = 2;
        frmDialog* w = open(QStringLiteral("2002"));
        QVERIFY(w);
        QCOMPARE(peers.sent, QStringList{QStringLiteral("2002|10")}); // no connection: invitation
        peers.sent.clear();
        QCOMPARE(w->tmpInput->text(), QStringLiteral("按Ctrl+Enter发送"));
        QVERIFY(!w->RightInfo->isVisibleTo(w));
        // With the client's default connection mode the Share action is not present.
        QVERIFY(!w->Toolbar2->findChild<QAction*>(QStringLiteral("Share")));

        // Plain Return only breaks the line here, so nothing is sent until Ctrl+Return.
        QTest::keyClicks(w->InputBox, QStringLiteral("a"));
        QTest::keyClick(w->InputBox, Qt::Key_Return);
        QTest::keyClicks(w->InputBox, QStringLiteral("b"));
        QVERIFY(peers.sent.isEmpty());
        QTest::keyClick(w->InputBox, Qt::Key_Return, Qt::ControlModifier);
        // The two typed lines travel as one frame, the line break written as "<br />" after the
        // "03\t-1\t" prefix.
        QCOMPARE(peers.sent, QStringList{QStringLiteral("2002|03\t-1\ta<br />b")});
        // Sending empties the input box.
        QVERIFY(w->InputBox->toPlainText().isEmpty());

        // Swaps the keys: Ctrl+Return now breaks the line and plain Return sends.
        w->SetSendKey(1);
        QTest::keyClicks(w->InputBox, QStringLiteral("c"));
        QTest::keyClick(w->InputBox, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(w->InputBox, QStringLiteral("d"));
        QTest::keyClick(w->InputBox, Qt::Key_Return);
        QCOMPARE(peers.sent.last(), QStringLiteral("2002|03\t-1\tc<br />d"));

        // The window enforces a minimum of 533 by 400, whatever size is asked for.
        w->resize(100, 100);
        QVERIFY(w->width() >= 533 && w->height() >= 400);
        w->SetInfoPanel(1);
        QVERIFY(w->RightInfo->isVisibleTo(w));
        // With the info panel shown, the transcript ends left of it.
        QVERIFY(w->Web1->geometry().right() < w->RightInfo->mapTo(w, QPoint(0, 0)).x());
        QVERIFY(!w->openDetailRow(5)); // empty address opens nothing
        w->close();
    }

    // The mode is read when the window is built, so changing it afterwards leaves the Share action
    // in place.
    void shareButtonOnlyInDirectMode() {
        client->ConnectionMode = QStringLiteral("P2P");
        frmDialog* w = open(QStringLiteral("2003"));
        QVERIFY(w->Toolbar2->findChild<QAction*>(QStringLiteral("Share")));
        client->ConnectionMode = QStringLiteral("SERVER");
        QVERIFY(w->Toolbar2->findChild<QAction*>(QStringLiteral("Share")));
        w->close();
    }

    // The row names show the title is matched without regard to case.
    void bannerHidesOnItsTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << "广告" << false;
        QTest::newRow("hidden in capitals") << "Banner HIDDEN" << true;
    }
    void bannerHidesOnItsTitle() {
        QFETCH(QString, title);
        QFETCH(bool, hidden);
        // Built directly on the stack, outside DialogWindows, so only the banner handler is
        // exercised.
        frmDialog w(*client);
        w.show();
        w.Web2->setHtml(QStringLiteral("<title>%1</title>").arg(title));
        // setHtml loads asynchronously; the handler is only called once the title is in.
        QTRY_COMPARE_WITH_TIMEOUT(w.Web2->title(), title, 20000);
        // Called by hand so the check does not depend on when the load signal would arrive.
        w.onBannerLoaded();
        QCOMPARE(w.Web2->isHidden(), hidden);
    }
};

// Widgets and web views need a full QApplication.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tst_frmDialog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_frmDialog.moc"
