// Unread flashing of the tray icon: Timer_MsgCount starts and stops Timer_Flash; the tray double-click.
#include "shell/UnreadFlashing.h"
#include "visitors/VisitorTable.h"

#include <QSignalSpy>
#include <QTest>

using namespace kovani;

// Drives the two timers by calling their tick methods directly; start() only sets the active state
// that the ticks check.
class TestUnreadFlashing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 1002 is the second row. A count tick with nothing pending stops both timers. A pending
    // message keeps the count running and starts the flashing. Flash ticks alternate the tray
    // icon, starting with true.
    void flashesWhileAVisitorHasUnreadMessages() {
        VisitorTable table;
        table.append(QStringLiteral("1001"));
        const qint16 unread = table.append(QStringLiteral("1002"));
        UnreadFlashing flashing(table);
        QSignalSpy icons(&flashing, &UnreadFlashing::trayIconChanged);

        flashing.Timer_MsgCount.start();
        flashing.Timer_MsgCountTick();
        QVERIFY(!flashing.Timer_Flash.isActive()); // nothing pending yet: back to rest
        QVERIFY(!flashing.Timer_MsgCount.isActive());

        table.row(unread)->pendingMessages = QStringLiteral("x");
        flashing.Timer_MsgCount.start();
        flashing.Timer_MsgCountTick();
        QVERIFY(flashing.Timer_Flash.isActive());
        QVERIFY(flashing.Timer_MsgCount.isActive());

        icons.clear();
        flashing.Timer_FlashTick();
        flashing.Timer_FlashTick();
        flashing.Timer_FlashTick();
        QCOMPARE(icons.size(), 3);
        QCOMPARE(icons.at(0).at(0).toBool(), true);
        QCOMPARE(icons.at(1).at(0).toBool(), false);
        QCOMPARE(icons.at(2).at(0).toBool(), true);

        // The chat window has shown the messages: the next count stops the flashing on the normal icon.
        table.row(unread)->pendingMessages.clear();
        icons.clear();
        flashing.Timer_MsgCountTick();
        QVERIFY(!flashing.Timer_Flash.isActive());
        QVERIFY(!flashing.Timer_MsgCount.isActive());
        QCOMPARE(icons.size(), 1);
        QCOMPARE(icons.at(0).at(0).toBool(), false);
    }

    // setNumber with an empty string frees the row. Its leftover pending text is ignored, and a
    // count tick stops a flash that was already running.
    void freedRowNeitherStartsNorKeepsTheFlashing() {
        VisitorTable table;
        const qint16 row = table.append(QStringLiteral("1001"));
        table.row(row)->pendingMessages = QStringLiteral("x");
        table.setNumber(row, QString());
        UnreadFlashing flashing(table);
        flashing.Timer_MsgCount.start();
        flashing.Timer_Flash.start();
        flashing.Timer_MsgCountTick();
        QVERIFY(!flashing.Timer_Flash.isActive());
        QVERIFY(!flashing.Timer_MsgCount.isActive());
    }

    // Rows for 1002 and 1003 both have unread messages.
    void trayDoubleClickOpensTheFirstUnreadVisitor() {
        VisitorTable table;
        table.append(QStringLiteral("1001"));
        const qint16 second = table.append(QStringLiteral("1002"));
        const qint16 third = table.append(QStringLiteral("1003"));
        table.row(second)->pendingMessages = QStringLiteral("a");
        table.row(third)->pendingMessages = QStringLiteral("b");
        UnreadFlashing flashing(table);
        QSignalSpy opened(&flashing, &UnreadFlashing::openDialogRequested);
        QSignalSpy icons(&flashing, &UnreadFlashing::trayIconChanged);

        // Without flashing, the double-click is not handled here and no chat is requested.
        QVERIFY(!flashing.trayDoubleClick()); // not flashing: the main window's own reaction
        QCOMPARE(opened.size(), 0);

        flashing.Timer_MsgCount.start();
        flashing.Timer_MsgCountTick();
        // While flashing, a double-click opens "V" plus the first unread row's number, puts back
        // the normal icon and stops the flashing. The count keeps running so later unread messages
        // are noticed.
        QVERIFY(flashing.trayDoubleClick());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("V1002"));
        QCOMPARE(icons.last().at(0).toBool(), false);
        QVERIFY(!flashing.Timer_Flash.isActive());
        QVERIFY(flashing.Timer_MsgCount.isActive());

        // Another visitor still waits: the next count flashes again.
        table.row(second)->pendingMessages.clear();
        flashing.Timer_MsgCountTick();
        QVERIFY(flashing.Timer_Flash.isActive());
        QCOMPARE(flashing.firstUnreadRow(), third);
    }
};

// The flashing logic and timers need no widgets.
QTEST_GUILESS_MAIN(TestUnreadFlashing)
#include "tst_UnreadFlashing.moc"
