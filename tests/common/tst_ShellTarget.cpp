/*
 * Tests shellTargetUrl, which decides whether a target may be opened, relative to an application
 * folder. The fixture makes a folder tree inside m_app with a symlink pointing out to m_outside
 * and an empty file. Each data row states whether the result is a valid URL, meaning the target
 * would be opened.
 */
#include "common/ShellTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class ShellTargetTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_app;
    // A second directory outside the application folder, reached directly or through the symlink.
    QTemporaryDir m_outside;

private Q_SLOTS:
    // share/docs is a nested folder, share/escape a link out to m_outside, and share/run.sh an
    // empty file that must not be opened.
    void initTestCase() {
        QDir(m_app.path()).mkpath(QStringLiteral("share/docs"));
        QFile::link(m_outside.path(), m_app.filePath(QStringLiteral("share/escape")));
        QFile f(m_app.filePath(QStringLiteral("share/run.sh")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // Only http and https URLs with a host, and folders that stay inside the application folder
    // after resolving dots and links, are expected to pass.
    void targets_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://example.com/help.htm" << true;
        QTest::newRow("https") << "HTTPS://example.com/" << true;
        QTest::newRow("client folder") << "share" << true;
        QTest::newRow("nested client folder") << "share/docs" << true;
        QTest::newRow("file of the client") << "share/run.sh" << false;
        QTest::newRow("folder outside") << m_outside.path() << false;
        QTest::newRow("parent by dots") << "share/../.." << false;
        QTest::newRow("link leading out") << "share/escape" << false;
        QTest::newRow("file scheme") << "file:///etc" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("other scheme") << "smb://host/share" << false;
        QTest::newRow("http without host") << "http:///x" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("application folder") << "." << true;
    }
    void targets() {
        QFETCH(QString, target);
        QFETCH(bool, opened);
        // An invalid URL is how a refused target is reported.
        QCOMPARE(shellTargetUrl(target, m_app.path()).isValid(), opened);
    }
};

QTEST_GUILESS_MAIN(ShellTargetTest)
#include "tst_ShellTarget.moc"
