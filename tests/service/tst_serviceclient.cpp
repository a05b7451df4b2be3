// The real client against kovani-service, with a visitor in headless Chromium: the client logs in,
// takes the relay, receives the visitor and its message, its invitation reaches the browser, and a
// termination signal ends it with the visitor's history saved.
#include "support/HeadlessBrowser.h"
#include "support/ProgramFolder.h"
#include "support/ServiceProcess.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace kovani::test;

class TestServiceClient : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    HeadlessBrowser m_browser;
    ProgramFolder m_folder;
    QProcess m_client;

private slots:
    void initTestCase() {
        if (HeadlessBrowser::executable().isEmpty())
            QSKIP("Chromium is not installed (scripts/install-deps.sh)");
        QVERIFY2(m_service.start(), qPrintable(m_service.output()));
        QVERIFY(m_folder.isValid());
        const QString program = m_folder.copyProgram(QStringLiteral("kovani"));
        m_service.writeClientFiles(m_folder, QStringLiteral("AutoDialogMsg=1\r\n"));
        QProcessEnvironment env = m_folder.environment();
        env.insert(QStringLiteral("KOVANI_DISK_SERIAL"), QStringLiteral("service-client-test"));
        m_client.setProcessEnvironment(env);
        m_client.setWorkingDirectory(m_folder.path()); // server.xml is read from here
        m_client.setProcessChannelMode(QProcess::ForwardedChannels);
        m_client.start(program, {});
        QVERIFY(m_client.waitForStarted(10000));
        QVERIFY2(m_browser.start(), qPrintable(m_browser.lastError()));
    }

    void cleanupTestCase() {
        if (m_client.state() == QProcess::NotRunning) return;
        m_client.terminate();
        if (!m_client.waitForFinished(5000)) m_client.kill();
        m_client.waitForFinished(5000);
    }

    void visitorMessageReachesTheClientAndItsInvitationTheBrowser() {
        // A visitor that writes without opening the conversation: the client's dispatcher opens the
        // visitor (AutoDialogMsg), and opening a visitor without a conversation sends the invitation.
        // The first account of a fresh service is 10001; the page waits until the client has logged in.
        QVERIFY(m_browser.open(m_service.baseUrl() + QStringLiteral("demo.htm?id=10001")));
        QVERIFY(
            m_browser.waitFor(QStringLiteral("window.KovaniVisitor && window.KovaniVisitor.online"), 30000));
        m_browser.evaluate(QStringLiteral(
            "fetch('im.php?mod=send', {method: 'POST', body: JSON.stringify("
            "{vid: KovaniVisitor.vid, token: KovaniVisitor.token, code: '03', text: 'hello'})})"));
        QVERIFY2(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-invite')"), 20000),
                 qPrintable(m_browser.lastError()));
    }

    void terminationEndsTheClientAndLeavesTheVisitorsHistory() {
        // A termination signal runs the exit procedure: the open chat window saves its history.
        const QString vid = m_browser.evaluate(QStringLiteral("KovaniVisitor.vid")).toString();
        QVERIFY(!vid.isEmpty());
        m_client.terminate();
        QVERIFY(m_client.waitForFinished(30000));
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QVERIFY(QFile::exists(m_folder.file(QStringLiteral("History/") + vid + QStringLiteral(".xml"))));
    }
};

QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_serviceclient.moc"
