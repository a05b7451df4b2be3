/*
 * Starts the built updater program as a child process inside a scratch program folder, where small
 * shell scripts play the client, and judges what it did from the files left behind. Each test
 * copies the updater in, writes a client script and sometimes a pending kovani.newver file, and
 * runs the updater with the client's name as argument. It then waits for marker files that the
 * scripts write once started.
 */
#include "support/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace kovani::test;

// Runs the real updater in a folder of its own, with shell scripts standing in for the client.
class UpdaterTest : public QObject {
    Q_OBJECT

    static int runUpdater(const ProgramFolder& folder, const QStringList& args) {
        // Returns the updater's exit code, or -1 when it has not finished within 15 seconds, so a
        // hung updater fails the comparison with 0 instead of blocking the test.
        QProcess p;
        p.setProcessEnvironment(folder.environment());
        p.setWorkingDirectory(folder.path());
        p.start(folder.file(QStringLiteral("update")), args);
        if (!p.waitForFinished(15000)) return -1;
        return p.exitCode();
    }
    // Builds a shell line that writes a file named by marker beside the script itself, found
    // through dirname of $0. A test can then tell which client copy was started, whatever the
    // working directory.
    static QByteArray markerScript(const QByteArray& marker) {
        return "echo started > \"$(dirname \"$0\")/" + marker + "\"\n";
    }

private Q_SLOTS:
    void noPendingFileStartsTheProgramUnchanged() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("update"));
        folder.writeScript(QStringLiteral("kovani"), markerScript("old-started"));
        QCOMPARE(runUpdater(folder, {QStringLiteral("kovani")}), 0);
        QVERIFY(folder.waitFor(QStringLiteral("old-started"), 5000));
    }

    void pendingFileReplacesTheProgramAndIsMadeExecutable() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("update"));
        folder.writeScript(QStringLiteral("kovani"), markerScript("old-started"));
        // A downloaded file has no executable bit.
        folder.writeFile(QStringLiteral("kovani.newver"), "#!/bin/sh\n" + markerScript("new-started"));
        // The name is padded with blanks; the pass shows the updater trims it before it looks for
        // kovani and kovani.newver.
        QCOMPARE(runUpdater(folder, {QStringLiteral(" kovani ")}), 0);
        QVERIFY(folder.waitFor(QStringLiteral("new-started"), 5000));
        // After the swap the pending file is gone and the old script never ran. The replacing file
        // also carries the executable bit that the written file lacked.
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("kovani.newver"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("old-started"))));
        QVERIFY(QFileInfo(folder.file(QStringLiteral("kovani"))).isExecutable());
    }

    // With no current program the pending file is still moved into place and started.
    void missingProgramWithPendingFile() {
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("update"));
        folder.writeFile(QStringLiteral("kovani.newver"), "#!/bin/sh\n" + markerScript("new-started"));
        QCOMPARE(runUpdater(folder, {QStringLiteral("kovani")}), 0);
        QVERIFY(folder.waitFor(QStringLiteral("new-started"), 5000));
    }

    void emptyOrUnsafeNameDoesNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("blank") << QStringList{QStringLiteral("  ")};
        QTest::newRow("path outside the folder") << QStringList{QStringLiteral("../kovani")};
    }
    void emptyOrUnsafeNameDoesNothing() {
        QFETCH(QStringList, args);
        ProgramFolder folder;
        folder.copyProgram(QStringLiteral("update"));
        folder.writeScript(QStringLiteral("kovani"), markerScript("old-started"));
        folder.writeFile(QStringLiteral("kovani.newver"), "new");
        QCOMPARE(runUpdater(folder, args), 0);
        // Nothing should start here, so a short wait gives a wrongly started script time to leave
        // its marker before the check. The pending file must also keep its content "new"
        // unchanged.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("old-started"))));
        QCOMPARE(folder.read(QStringLiteral("kovani.newver")), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_Updater.moc"
