#include "common/IniFile.h"
#include "support/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <signal.h>

using namespace kovani::test;

// The real client, copied alone into an empty folder and run headless.
class StartupProcessTest : public QObject {
    Q_OBJECT

    static void start(QProcess& p, const ProgramFolder& folder) {
        p.setProcessEnvironment(folder.environment());
        p.setWorkingDirectory(folder.path());
        p.start(folder.file(QStringLiteral("kovani")), {});
        QVERIFY(p.waitForStarted(5000));
    }
    // Started and past the single-copy check: the run-time lock is held once the window exists.
    static void waitUntilRunning(QProcess& p) {
        QTest::qWait(1500);
        QCOMPARE(p.state(), QProcess::Running);
    }
    static void terminate(QProcess& p) {
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    }

private Q_SLOTS:
    void sigtermWritesDefaultSettings() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("kovani"));
        QProcess client;
        start(client, folder);
        waitUntilRunning(client);
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Setting.ini"))));
        terminate(client);
        const QString ini = folder.file(QStringLiteral("Setting.ini"));
        QCOMPARE(kovani::ReadIni("Config", "Port", ini), QStringLiteral("2817"));
        QCOMPARE(kovani::ReadIni("Config", "Skin", ini), QStringLiteral("Office2007"));
        QCOMPARE(kovani::ReadIni("Config", "AutoTip", ini), QStringLiteral("1"));
        QVERIFY(!folder.read(QStringLiteral("Setting.ini")).contains("Url"));
    }

    void secondStartInTheSameFolderEndsAtOnce() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("kovani"));
        QProcess first, second;
        start(first, folder);
        waitUntilRunning(first);
        start(second, folder);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        terminate(first);
    }

    void pendingUpdateIsInstalledByTheEmbeddedUpdater() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("kovani"));
        folder.writeFile(QStringLiteral("kovani.newver"),
                         "#!/bin/sh\necho \"$0\" > \"$(dirname \"$0\")/new-started\"\n");
        QProcess client;
        start(client, folder);
        QVERIFY(client.waitForFinished(10000)); // ends without a window
        QVERIFY(folder.waitFor(QStringLiteral("new-started"), 10000));
        QVERIFY(QFileInfo(folder.file(QStringLiteral("update"))).isExecutable());
        QCOMPARE(folder.read(QStringLiteral("update")), [] {
            QFile built(QStringLiteral(KOVANI_BIN_DIR "/update"));
            return built.open(QIODevice::ReadOnly) ? built.readAll() : QByteArray();
        }());
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("kovani.newver"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Setting.ini"))));
    }

    void existingUpdaterIsStartedUnchanged() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("kovani"));
        folder.writeFile(QStringLiteral("kovani.newver"), "new");
        folder.writeScript(QStringLiteral("update"), "echo \"$@\" > \"$(dirname \"$0\")/updater-args\"\n");
        QProcess client;
        start(client, folder);
        QVERIFY(client.waitForFinished(10000));
        QVERIFY(folder.waitFor(QStringLiteral("updater-args"), 5000));
        QTRY_COMPARE(folder.read(QStringLiteral("updater-args")), QByteArray("kovani\n"));
    }

    void leftoverUpdaterIsRemoved() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("kovani"));
        folder.writeScript(QStringLiteral("update"), "exit 0\n");
        QProcess client;
        start(client, folder);
        QVERIFY(folder.waitFor(QStringLiteral("update"), 5000, false));
        waitUntilRunning(client);
        terminate(client);
    }
};

QTEST_GUILESS_MAIN(StartupProcessTest)
#include "tst_StartupProcess.moc"
