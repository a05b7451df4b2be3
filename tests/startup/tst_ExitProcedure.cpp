#include "common/IniFile.h"
#include "startup/Client.h"
#include "support/ScriptedMessageBoxes.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class ExitProcedureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timer3RunsTheExitProcedureOnce() {
        QTemporaryDir dir;
        test::ScriptedMessageBoxes boxes;
        Client client(dir.path(), boxes);
        QCOMPARE(client.Timer3.interval(), 5000);
        QVERIFY(!client.Timer3.isActive());
        client.settings.Port = 4000;
        QSignalSpy closing(&client, &Client::closeAllWindowsRequested);
        QSignalSpy exiting(&client, &Client::exitRequested);
        client.Timer3.start(10); // the 5000 ms wait itself is not what is tested
        QTRY_COMPARE(exiting.count(), 1);
        QVERIFY(!client.Timer3.isActive());
        QCOMPARE(ReadIni("Config", "Port", Settings::fileIn(dir.path())), QStringLiteral("4000"));
        client.ExitProcedure(); // a second request (a signal during exit) changes nothing
        QCOMPARE(closing.count(), 1);
        QCOMPARE(exiting.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ExitProcedureTest)
#include "tst_ExitProcedure.moc"
