// The real client against kovani-service, with a visitor in headless Chromium: the client logs in,
// takes the relay, receives the visitor and its message, and its invitation reaches the browser.
#include "support/HeadlessBrowser.h"
#include "support/ProgramFolder.h"
#include "support/ServiceProcess.h"

#include <QProcess>
#include <QTcpServer>
#include <QTest>

using namespace kovani::test;

namespace {

quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestServiceClient : public QObject {
    Q_OBJECT

private:
    ServiceProcess m_service;
    HeadlessBrowser m_browser;
    ProgramFolder m_folder;
    QProcess m_client;

private slots:
    void initTestCase() {
        if (HeadlessBrowser::executable().isEmpty()) QSKIP("Chromium is not installed (scripts/install-deps.sh)");
        QVERIFY2(m_service.start(), qPrintable(m_service.output()));
        QVERIFY(m_folder.isValid());
        const QString program = m_folder.copyProgram(QStringLiteral("kovani"));
        m_folder.writeFile(QStringLiteral("Setting.ini"),
                           QStringLiteral("[Config]\r\nUrl=%1\r\nAutoTip=0\r\nAutoRun=0\r\nAutoUpdate=0\r\n"
                                          "AutoDialogMsg=1\r\nPlaySound=0\r\nPort=%2\r\n")
                               .arg(m_service.baseUrl())
                               .arg(freePort())
                               .toLatin1());
        m_folder.writeFile(QStringLiteral("server.xml"),
                           QStringLiteral("<?xml version=\"1.0\"?><root><server domain=\"127.0.0.1\" port=\"%1\" /></root>")
                               .arg(m_service.relayPort())
                               .toLatin1());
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
        m_client.terminate();
        if (!m_client.waitForFinished(5000)) m_client.kill();
        m_client.waitForFinished(5000);
    }

    void visitorMessageReachesTheClientAndItsInvitationTheBrowser() {
        // A visitor that writes without opening the conversation: the client's dispatcher opens the
        // visitor (AutoDialogMsg), and opening a visitor without a conversation sends the invitation.
        // The first account of a fresh service is 10001; the page waits until the client has logged in.
        QVERIFY(m_browser.open(m_service.baseUrl() + QStringLiteral("demo.htm?id=10001")));
        QVERIFY(m_browser.waitFor(QStringLiteral("window.KovaniVisitor && window.KovaniVisitor.online"), 30000));
        m_browser.evaluate(QStringLiteral("fetch('im.php?mod=send', {method: 'POST', body: JSON.stringify("
                                          "{vid: KovaniVisitor.vid, token: KovaniVisitor.token, code: '03', text: 'hello'})})"));
        QVERIFY2(m_browser.waitFor(QStringLiteral("document.getElementById('kovani-invite')"), 20000),
                 qPrintable(m_browser.lastError()));
    }
};

QTEST_GUILESS_MAIN(TestServiceClient)
#include "tst_serviceclient.moc"
