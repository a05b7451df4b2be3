/*
 * Tests the autostart helpers: autoRunEntryPath, which finds where the desktop entry lives,
 * AutoRun, which adds or removes it, and autoRunStoredProgram, which reads back the program it
 * launches. Every test but the first passes an entry inside a temporary directory, and init
 * deletes it so each test starts without one. Together they check that adding is idempotent, that
 * removal only touches an entry for the same program, and that awkward characters survive the
 * quoting of the Exec line.
 */
#include "common/AutoRun.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class AutoRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Entry inside the temporary directory, so tests never touch the user's real autostart folder.
    QString entry() const { return m_dir.filePath(QStringLiteral("autostart/Lumo.desktop")); }

private Q_SLOTS:
    void init() { QFile::remove(entry()); }

    void entryFollowsXdgConfigHome() {
        // An absolute XDG_CONFIG_HOME is used as the base of the entry path.
        qputenv("XDG_CONFIG_HOME", "/tmp/cfg-home");
        QCOMPARE(autoRunEntryPath(), QStringLiteral("/tmp/cfg-home/autostart/Lumo.desktop"));
        // A relative value falls back to .config in the home folder.
        qputenv("XDG_CONFIG_HOME", "relative"); // not absolute: ignored
        QVERIFY(autoRunEntryPath().endsWith(QStringLiteral("/.config/autostart/Lumo.desktop")));
        // Unset so the environment change does not leak into later tests.
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The path contains a space, so the stored Exec value has to be quoted.
    void addTwiceWritesOnce() {
        const QString program = QStringLiteral("/opt/kovani dir/kovani");
        AutoRun(1, program, entry());
        QCOMPARE(autoRunStoredProgram(entry()), program);
        const QDateTime written = QFileInfo(entry()).lastModified();
        // Gives a second write time to show as a later modification time.
        QTest::qWait(20);
        AutoRun(1, program, entry());
        QCOMPARE(QFileInfo(entry()).lastModified(), written);
    }

    // Removal with a different program path leaves another copy's entry in place.
    void removeOnlyOwnEntry() {
        AutoRun(1, QStringLiteral("/other/folder/kovani"), entry());
        AutoRun(0, QStringLiteral("/mine/kovani"), entry());
        QCOMPARE(autoRunStoredProgram(entry()), QStringLiteral("/other/folder/kovani"));
        AutoRun(1, QStringLiteral("/mine/kovani"), entry()); // another copy's entry is replaced
        QCOMPARE(autoRunStoredProgram(entry()), QStringLiteral("/mine/kovani"));
        AutoRun(0, QStringLiteral("/mine/kovani"), entry());
        QVERIFY(!QFile::exists(entry()));
        // A second removal with no file present must simply do nothing.
        AutoRun(0, QStringLiteral("/mine/kovani"), entry()); // nothing to remove: no error
    }

    // A hand-written entry whose Exec value has escaped quotes and a doubled percent, followed by
    // a NUL and stray bytes; the explicit length keeps the NUL in the file.
    void storedValueWithNulAndQuotingComparesEqual() {
        QDir().mkpath(QFileInfo(entry()).absolutePath());
        QFile f(entry());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("[Desktop Entry]\nExec=\"/a/b \\\\\"q\\\\\" 100%%/kovani\"\0junk\n", 50));
        f.close();
        QCOMPARE(autoRunStoredProgram(entry()), QStringLiteral("/a/b \"q\" 100%/kovani"));
        // Removal compares against the unescaped value, so this entry counts as this program's and
        // is deleted.
        AutoRun(0, QStringLiteral("/a/b \"q\" 100%/kovani"), entry());
        QVERIFY(!QFile::exists(entry()));
    }

    // Dollar, backticks, backslash, quote and percent must all be escaped on write and restored on
    // read.
    void roundTripOfAwkwardPath() {
        const QString program = QStringLiteral("/a/$x `y` \\z\" 5%/kovani");
        AutoRun(1, program, entry());
        QCOMPARE(autoRunStoredProgram(entry()), program);
    }
};

// No widgets are used, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(AutoRunTest)
#include "tst_AutoRun.moc"
