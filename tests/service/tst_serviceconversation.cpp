// The client, built in this process as the program builds it, against kovani-service (relay mode, then
// direct mode) with a visitor in headless Chromium: the visitor comes online into the visitor list, the
// operator opens the chat window and invites, the visitor's message reaches the transcript and the
// operator's reply, typed into the chat window, reaches the page; the history file keeps both lines;
// the visitor who leaves leaves the visitor list.
#include "chat/ChatSession.h"
#include "chat/ui/TranscriptView.h"
#include "chat/ui/frmDialog.h"
#include "shell/ui/frmMain.h"
#include "startup/Client.h"
#include "support/HeadlessBrowser.h"
#include "support/InProcessClient.h"
#include "support/ProgramFolder.h"
#include "support/ServiceProcess.h"
#include "support/TranscriptScript.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

using namespace kovani;
using namespace kovani::test;

namespace {

// The transcript's text once the template is in place.
QString transcriptText(frmDialog& window) {
    if (!window.Web1->isReady()) return {};
    const auto text = evaluateTranscript(*window.Web1, QStringLiteral("document.body.innerText"));
    return text.value_or(QVariant()).toString();
}

// Key presses that carry text, as an input method delivers them: QTest's key clicks are Latin-1 only.
void typeInto(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QAction* toolbarAction(QToolBar* bar, const QString& key) {
    for (QAction* action : bar->actions())
        if (action->objectName() == key) return action;
    return nullptr;
}

} // namespace

// One run per way the service reaches the client: the relay, or visitors on the client's own listener.
class TestServiceConversation : public QObject {
    Q_OBJECT

public:
    TestServiceConversation(QString serviceMode, QString connectionMode)
        : m_serviceMode(std::move(serviceMode)), m_connectionMode(std::move(connectionMode)) {}

private:
    const QString m_serviceMode;
    const QString m_connectionMode; // the client's ConnectionMode once it is logged in
    ServiceProcess m_service;
    HeadlessBrowser m_browser;
    ProgramFolder m_folder;
    std::unique_ptr<InProcessClient> m_app;
    QString m_vid;

    Client& client() { return m_app->client(); }
    bool browserShows(const QString& text) {
        return m_browser.waitFor(
            QStringLiteral("document.getElementById('kovani-log').textContent.includes('%1')").arg(text),
            20000);
    }

private slots:
    void initTestCase() {
        if (HeadlessBrowser::executable().isEmpty())
            QSKIP("Chromium is not installed (scripts/install-deps.sh)");
        qInfo("service mode %s", qPrintable(m_serviceMode));
        QVERIFY2(m_service.start({QStringLiteral("--mode"), m_serviceMode}), qPrintable(m_service.output()));
        QVERIFY(m_folder.isValid());
        m_service.writeClientFiles(m_folder);
        m_app = std::make_unique<InProcessClient>(m_folder.path());
        QVERIFY(m_app->start());
        QVERIFY2(m_browser.start(), qPrintable(m_browser.lastError()));
        // Login over the status channel; in relay mode the relay that the login answer names follows.
        QTRY_COMPARE_WITH_TIMEOUT(client().ConnectionMode, m_connectionMode, 20000);
        QVERIFY(!client().account.UserId.isEmpty());
    }

    void cleanupTestCase() { m_app.reset(); }

    void visitorComesOnlineIntoTheVisitorList() {
        QVERIFY2(
            m_browser.open(m_service.baseUrl() + QStringLiteral("demo.htm?id=") + client().account.UserId),
            qPrintable(m_browser.lastError()));
        QVERIFY2(
            m_browser.waitFor(QStringLiteral("window.KovaniVisitor && window.KovaniVisitor.online"), 20000),
            qPrintable(m_browser.lastError()));
        m_vid = m_browser.evaluate(QStringLiteral("KovaniVisitor.vid")).toString();
        QVERIFY(!m_vid.isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(client().visitorList.contains(QStringLiteral("V") + m_vid), 20000);
        const VisitorRow* row = client().visitorTable.row(client().visitorTable.findByNumber(m_vid));
        QVERIFY(row);
        QCOMPARE(row->ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(row->displayName, QStringLiteral("本机访客"));
        QCOMPARE(row->pageTitle, QStringLiteral("示例网站 - 花园茶叶店"));
        QVERIFY(row->pageAddress.startsWith(m_service.baseUrl() + QStringLiteral("demo.htm")));
        const int listRow = client().visitorList.rowOf(QStringLiteral("V") + m_vid);
        QCOMPARE(m_app->mainWindow().UserList->model()->index(listRow, 0).data().toString(),
                 QStringLiteral("本机访客"));
    }

    void operatorOpensTheVisitorAndTheInvitationIsAccepted() {
        QVERIFY(!m_vid.isEmpty());
        // A double-click on the visitor's entry, as the operator opens a conversation.
        QTreeView* list = m_app->mainWindow().UserList;
        const QModelIndex entry =
            list->model()->index(client().visitorList.rowOf(QStringLiteral("V") + m_vid), 0);
        list->scrollTo(entry);
        // The view takes a double-click as one only after the press that starts it.
        const QPoint at = list->visualRect(entry).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        frmDialog* window = m_app->chatWindow(m_vid);
        QVERIFY(window);

        QVERIFY2(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-accept')"), 20000),
                 qPrintable(m_browser.lastError()));
        m_browser.evaluate(QStringLiteral("document.getElementById('kovani-accept').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptText(*window).contains(QStringLiteral("访客已接受对话邀请")),
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("与来自本机的访客对话中"), 10000);
    }

    void visitorMessageReachesTheChatWindow() {
        frmDialog* window = m_app->chatWindow(m_vid);
        QVERIFY(window);
        m_browser.evaluate(QStringLiteral("document.getElementById('kovani-input').value = '你好，有货吗？';"
                                          "document.getElementById('kovani-send').click()"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptText(*window).contains(QStringLiteral("本机访客")) &&
                                     transcriptText(*window).contains(QStringLiteral("你好，有货吗？")),
                                 20000);
        const VisitorRow* row = client().visitorTable.row(client().visitorTable.findByNumber(m_vid));
        QVERIFY(row);
        QVERIFY(row->pendingMessages.isEmpty());
    }

    void operatorMessageFromTheChatWindowReachesTheBrowser() {
        frmDialog* window = m_app->chatWindow(m_vid);
        QVERIFY(window);
        typeInto(window->InputBox, QStringLiteral("有的，欢迎光临"));
        QCOMPARE(window->InputBox->toPlainText(), QStringLiteral("有的，欢迎光临"));
        QAction* send = toolbarAction(window->Toolbar3, QStringLiteral("SendBtn"));
        QVERIFY(send);
        send->trigger();
        QVERIFY(window->InputBox->toPlainText().isEmpty());
        QVERIFY2(browserShows(QStringLiteral("有的，欢迎光临")), qPrintable(m_browser.lastError()));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptText(*window).contains(QStringLiteral("有的，欢迎光临")), 10000);
    }

    void historyFileKeepsBothLines() {
        frmDialog* window = m_app->chatWindow(m_vid);
        QVERIFY(window);
        QAction* close = toolbarAction(window->Toolbar3, QStringLiteral("CloseBtn"));
        QVERIFY(close);
        close->trigger();
        QTRY_VERIFY(!m_app->chatWindow(m_vid));

        QFile file(m_folder.file(QStringLiteral("History/") + m_vid + QStringLiteral(".xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString history = QStringDecoder("GB2312").decode(file.readAll());
        const qsizetype visitorLine = history.indexOf(QStringLiteral("你好，有货吗？"));
        const qsizetype operatorLine = history.indexOf(QStringLiteral("有的，欢迎光临"));
        QVERIFY2(visitorLine > 0 && operatorLine > visitorLine, qPrintable(history));
        QVERIFY(history.lastIndexOf(QStringLiteral("class=\"im_from\" usr=\"本机访客\""), visitorLine) > 0);
        QVERIFY(history.lastIndexOf(QStringLiteral("class=\"im_to\" usr=\"您\""), operatorLine) >
                visitorLine);
    }

    void visitorWhoLeavesLeavesTheVisitorList() {
        QVERIFY(!m_vid.isEmpty());
        m_browser.evaluate(QStringLiteral("location.href = 'about:blank'"));
        QTRY_VERIFY_WITH_TIMEOUT(!client().visitorList.contains(QStringLiteral("V") + m_vid), 20000);
        QCOMPARE(client().visitorTable.findByNumber(m_vid), qint16(0));
    }
};

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestServiceConversation relay(QStringLiteral("relay"), QStringLiteral("SERVER"));
    TestServiceConversation direct(QStringLiteral("direct"), QStringLiteral("P2P"));
    const int relayFailures = QTest::qExec(&relay, argc, argv);
    return relayFailures + QTest::qExec(&direct, argc, argv);
}
#include "tst_serviceconversation.moc"
