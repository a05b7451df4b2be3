// The update files of kovani-service and their Ed25519 signature, made with kovani-sign.
#include "support/FakeOperator.h"
#include "support/ServiceProcess.h"

#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani::test;

namespace {

// Runs kovani-sign from the build folder and waits up to 10000 ms. It returns -1 if the run does
// not finish in time, and otherwise the exit code: the tests expect 0 for success and 1 for a
// failed verify. When output is given, it receives the trimmed standard output.
int runSign(const QStringList& arguments, QString* output = nullptr) {
    QProcess sign;
    sign.start(QStringLiteral(KOVANI_BIN_DIR "/kovani-sign"), arguments);
    if (!sign.waitForFinished(10000)) return -1;
    if (output) *output = QString::fromUtf8(sign.readAllStandardOutput()).trimmed();
    return sign.exitCode();
}

// Replaces any earlier contents. Returns true only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// The service runs in direct mode with an update folder holding version.txt, the program and its
// signature, all written in initTestCase before the start.
class TestServiceUpdate : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ServiceProcess m_service;
    QString m_publicKey;
    // 12 bytes of text followed by 5000 bytes of 0x7f, so 5012 bytes in all.
    const QByteArray m_program = QByteArray("new program ") + QByteArray(5000, '\x7f');

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString key = QStringLiteral(KOVANI_SOURCE_DIR "/service/keys/demo-update.key");
        // The public key printed for the demo key must be 64 characters long. It is later handed
        // to verify.
        QCOMPARE(runSign({QStringLiteral("public"), key}, &m_publicKey), 0);
        QCOMPARE(m_publicKey.size(), 64);
        QStringEncoder gbk("GBK");
        // GBK text made of the version line, a blank line and the notes. The login announcement
        // uses the version line.
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("version.txt")),
                          gbk.encode(QStringLiteral("2.0.1\r\n\r\n修复了若干问题"))));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("kovani.exe")), m_program));
        // Signing must happen before the service starts. The kovani.exe.sig that the service
        // serves later comes from this step.
        QCOMPARE(runSign({QStringLiteral("sign"), key, m_dir.filePath(QStringLiteral("kovani.exe"))}), 0);
        QVERIFY2(m_service.start({QStringLiteral("--update-dir"), m_dir.path(), QStringLiteral("--mode"), QStringLiteral("direct")}),
                 qPrintable(m_service.output()));
    }

    void loginAnnouncesTheNewVersionAndTheMode() {
        FakeOperator op(m_service.baseUrl());
        // Port 2999 comes back in field 4, the mode in field 5, and the new-version notice built
        // from version.txt in field 13.
        const QStringList answer = op.login(QStringLiteral("key-update"), 2999);
        QCOMPARE(answer.value(4), QStringLiteral("2999"));
        QCOMPARE(answer.value(5), QStringLiteral("01")); // direct mode
        QCOMPARE(answer.value(13), QStringLiteral("发现新版本 2.0.1"));
    }

    void versionProgramAndSignatureAreServed() {
        FakeOperator op(m_service.baseUrl());
        QStringEncoder gbk("GBK");
        QCOMPARE(op.get(QStringLiteral("api/patch.php?ver=2.0.0")).body,
                 QByteArray(gbk.encode(QStringLiteral("2.0.1\r\n\r\n修复了若干问题"))));
        QCOMPARE(op.get(QStringLiteral("kovanidata/patch/kovani.exe")).body, m_program);

        QTemporaryDir fetched;
        const QString file = fetched.filePath(QStringLiteral("kovani.exe"));
        QVERIFY(writeFile(file, op.get(QStringLiteral("kovanidata/patch/kovani.exe")).body));
        QVERIFY(writeFile(file + QStringLiteral(".sig"), op.get(QStringLiteral("kovanidata/patch/kovani.exe.sig")).body));
        QCOMPARE(runSign({QStringLiteral("verify"), m_publicKey, file}), 0);

        // A single extra byte makes verify fail. So does a freshly generated key, even with the
        // unchanged program.
        QVERIFY(writeFile(file, m_program + 'x'));
        QCOMPARE(runSign({QStringLiteral("verify"), m_publicKey, file}), 1);
        QString otherKey;
        QCOMPARE(runSign({QStringLiteral("keygen"), fetched.filePath(QStringLiteral("other.key"))}, &otherKey), 0);
        QVERIFY(writeFile(file, m_program));
        QCOMPARE(runSign({QStringLiteral("verify"), otherKey, file}), 1);
    }
};

// Builds main() around a QCoreApplication.
QTEST_GUILESS_MAIN(TestServiceUpdate)
#include "tst_serviceupdate.moc"
