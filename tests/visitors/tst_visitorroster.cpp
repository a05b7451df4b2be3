/*
 * Exercises the visitor list model and the roster that feeds it from the visitor table. The list
 * always keeps a header entry keyed Kefu, allows each key only once, and keeps its entries in
 * collated text order through adds and removals. List keys are "V" followed by the visitor number,
 * which ties a list entry to its table row. The roster's AddVisitorNode, RemoveVisitorNode,
 * OpenDialog and UserListDoubleClick are checked through the fixture's hooks, which record each
 * outside call as a text line such as "ShowDialog V7 1", in call order.
 */
#include "support/VisitorFixture.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>

using namespace kovani;
using namespace kovani::test;

class TestVisitorRoster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listStartsWithHeader();
    void listSortedByText();
    void manyEntriesStaySorted();
    void textsBetweenTheSameNeighbours();
    void addVisitorNode_data();
    void addVisitorNode();
    void removeVisitorNode();
    void openDialog_data();
    void openDialog();
    void doubleClick();
};

void TestVisitorRoster::listStartsWithHeader() {
    VisitorListModel list;
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.keyAt(0), QStringLiteral("Kefu"));
    QCOMPARE(list.textAt(0), QStringLiteral("网站访客列表"));
    QCOMPARE(list.data(list.index(0), VisitorListModel::ImageRole).toInt(), 3);
    list.add(QStringLiteral("V1"), QStringLiteral("a"), 1, 1);
    // reset removes every visitor entry but keeps the header, so rowCount drops back to 1.
    list.reset();
    QCOMPARE(list.rowCount(), 1);
    QVERIFY(!list.contains(QStringLiteral("V1")));
}

void TestVisitorRoster::listSortedByText() {
    VisitorListModel list;
    // The two equal "a" texts and the case pair b/B may sit in any order among themselves; the
    // check only requires a non-decreasing collation.
    const QStringList texts = {"b访客", "a访客", "c访客", "a访客", "B访客"};
    for (int i = 0; i < texts.size(); ++i)
        QVERIFY(list.add("V" + QString::number(i), texts[i], 1, 1));
    // A key that is already present is refused even with new text, and line-by-line checks below
    // confirm V0 keeps its first text.
    QVERIFY(!list.add(QStringLiteral("V0"), QStringLiteral("z"), 1, 1));
    QCOMPARE(list.rowCount(), 6);
    QCollator collator;
    for (int i = 1; i < list.rowCount(); ++i)
        QVERIFY(collator.compare(list.textAt(i - 1), list.textAt(i)) <= 0);
    for (int i = 0; i < texts.size(); ++i) {
        const QString key = "V" + QString::number(i);
        QCOMPARE(list.textAt(list.rowOf(key)), texts[i]);
    }
    QVERIFY(list.remove(QStringLiteral("V3")));
    // Removing a key that is already gone returns false.
    QVERIFY(!list.remove(QStringLiteral("V3")));
    QCOMPARE(list.rowOf(QStringLiteral("V3")), -1);
    QCOMPARE(list.textAt(list.rowOf(QStringLiteral("V1"))), QStringLiteral("a访客"));
}

// Thousands of entries added and removed in random order: the list stays in text order and finds every key.
void TestVisitorRoster::manyEntriesStaySorted() {
    VisitorListModel list;
    QRandomGenerator rng(99);
    // expected mirrors the list by key and starts with the header entry, so the final sizes can be
    // compared directly.
    QMap<QString, QString> expected{{QStringLiteral("Kefu"), QStringLiteral("网站访客列表")}};
    // The empty place and the Latin names put several scripts and an empty prefix through the
    // collator.
    const QStringList places = {"北京", "上海", "广州", "深圳", "杭州", "Zürich", "abc", ""};
    for (int step = 0; step < 6000; ++step) {
        // 1500 possible keys over 6000 steps make repeated adds and removals of the same key
        // common.
        const QString key = "V" + QString::number(rng.bounded(1500));
        if (rng.bounded(3) == 0) {
            // QMap::remove returns the number of entries it removed, so the list's answer must
            // match whether the key was present.
            QCOMPARE(list.remove(key), expected.remove(key) == 1);
        } else {
            const QString text = places[rng.bounded(places.size())] + QStringLiteral("访客");
            QCOMPARE(list.add(key, text, 1, 1), !expected.contains(key));
            if (!expected.contains(key)) expected.insert(key, text);
        }
    }
    QCOMPARE(list.rowCount(), expected.size());
    QCollator collator;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QString key = list.keyAt(i);
        QCOMPARE(list.textAt(i), expected.value(key));
        QCOMPARE(list.rowOf(key), i);
        if (i > 0) QVERIFY(collator.compare(list.textAt(i - 1), list.textAt(i)) <= 0);
    }
}

// Each new text sorts just after the previous one and before the same neighbour, so the room between
// their places keeps halving until the list has to renumber its texts.
void TestVisitorRoster::textsBetweenTheSameNeighbours() {
    VisitorListModel list;
    QVERIFY(list.add(QStringLiteral("Vm"), QStringLiteral("m"), 1, 1));
    QVERIFY(list.add(QStringLiteral("Vn"), QStringLiteral("n"), 1, 1));
    QString text = QStringLiteral("m");
    for (int i = 0; i < 100; ++i)
        QVERIFY(list.add("V" + QString::number(i), text += u'1', 1, 1));
    QVERIFY(list.remove(QStringLiteral("V50")));
    // Re-adding V50 with its old text must place it back between V49 and V51.
    QVERIFY(list.add(QStringLiteral("V50"), QStringLiteral("m") + QString(51, u'1'), 1, 1));
    const int m = list.rowOf(QStringLiteral("Vm"));
    for (int i = 0; i < 100; ++i)
        QCOMPARE(list.rowOf("V" + QString::number(i)), m + 1 + i);
    QCOMPARE(list.rowOf(QStringLiteral("Vn")), m + 101);
}

// calls holds the expected hook calls in order, and entries counts list rows including the header.
// A new visitor plays the online sound and, when AutoTip is non-zero, also opens a tip whose text
// ends with a tab and the list key. A visitor who is already listed, or who has an empty number,
// causes no calls and no new entry.
void TestVisitorRoster::addVisitorNode_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("autoTip");
    QTest::addColumn<bool>("listedBefore");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("entries");

    const QString tip = QStringLiteral("OpenTip 来自上海(1.2.3.4)的访客上线了，点击这里开始交谈\tV7");
    QTest::newRow("new visitor") << "7" << 1 << false << QStringList{"PlayWav online", tip} << 2;
    QTest::newRow("AutoTip 0") << "7" << 0 << false << QStringList{"PlayWav online"} << 2;
    QTest::newRow("already listed") << "7" << 1 << true << QStringList{} << 2;
    QTest::newRow("no number") << "" << 1 << false << QStringList{} << 1;
}

void TestVisitorRoster::addVisitorNode() {
    QFETCH(QString, number);
    QFETCH(int, autoTip);
    QFETCH(bool, listedBefore);
    QFETCH(QStringList, calls);
    QFETCH(int, entries);

    VisitorFixture fx;
    fx.client.settings.AutoTip = qint16(autoTip);
    const qint16 r = fx.client.visitorTable.append(number);
    fx.row(r).location = QStringLiteral("上海");
    fx.row(r).ip = QStringLiteral("1.2.3.4");
    fx.row(r).displayName = QStringLiteral("上海访客");
    if (listedBefore) fx.client.visitorList.add("V" + number, QStringLiteral("old"), 1, 1);

    fx.client.visitorRoster.AddVisitorNode(r);
    QCOMPARE(fx.hooks.calls, calls);
    QCOMPARE(fx.client.visitorList.rowCount(), entries);
    // The new entry shows the row's displayName with image 1.
    if (!listedBefore && !number.isEmpty()) {
        const int at = fx.client.visitorList.rowOf("V" + number);
        QCOMPARE(fx.client.visitorList.textAt(at), QStringLiteral("上海访客"));
        QCOMPARE(
            fx.client.visitorList.data(fx.client.visitorList.index(at), VisitorListModel::ImageRole).toInt(),
            1);
    }
}

void TestVisitorRoster::removeVisitorNode() {
    VisitorFixture fx;
    const qint16 listed = fx.client.visitorTable.append(QStringLiteral("7"));
    const qint16 unlisted = fx.client.visitorTable.append(QStringLiteral("8"));
    fx.row(listed).ip = fx.row(unlisted).ip = QStringLiteral("1.2.3.4");
    fx.client.visitorList.add(QStringLiteral("V7"), QStringLiteral("x"), 1, 1);

    // A row whose key is not in the list is left as it was, keeping its number and ip.
    fx.client.visitorRoster.RemoveVisitorNode(unlisted);
    QCOMPARE(fx.row(unlisted).number(), QStringLiteral("8"));
    QCOMPARE(fx.row(unlisted).ip, QStringLiteral("1.2.3.4"));

    // Removing the listed row blanks its number and ip and removes its entry, leaving only the
    // header.
    fx.client.visitorRoster.RemoveVisitorNode(listed);
    QVERIFY(fx.row(listed).number().isEmpty());
    QVERIFY(fx.row(listed).ip.isEmpty());
    QCOMPARE(fx.client.visitorList.rowCount(), 1);
    // Row 0 and an index past lastIndex must be accepted without effect.
    fx.client.visitorRoster.RemoveVisitorNode(0);
    fx.client.visitorRoster.RemoveVisitorNode(99);
}

// With state -2, OpenDialog only shows the dialog for row 1. With an empty state it first sends
// code 10 to visitor 7 on every call. When no row holds 7, the call appends a row for 7, so
// lastIndex becomes 2 and the dialog names row 2.
void TestVisitorRoster::openDialog_data() {
    QTest::addColumn<QString>("state"); // of visitor 7 in row 1; "none" when no row holds 7
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("lastIndex");

    QTest::newRow("connected visitor") << "-2" << 2 << QStringList{"ShowDialog V7 1", "ShowDialog V7 1"} << 1;
    QTest::newRow("no connection state")
        << "" << 2
        << QStringList{"SendToVisitor 7 10", "ShowDialog V7 1", "SendToVisitor 7 10", "ShowDialog V7 1"} << 1;
    QTest::newRow("visitor who left")
        << "none" << 1 << QStringList{"SendToVisitor 7 10", "ShowDialog V7 2"} << 2;
}

void TestVisitorRoster::openDialog() {
    QFETCH(QString, state);
    QFETCH(int, times);
    QFETCH(QStringList, calls);
    QFETCH(int, lastIndex);

    VisitorFixture fx;
    // In the "none" case row 1 holds number 6, so no row holds 7 until OpenDialog adds one.
    fx.client.visitorTable.append(state == "none" ? QStringLiteral("6") : QStringLiteral("7"));
    fx.row(1).connectionState = state == "none" ? QString() : state;
    for (int i = 0; i < times; ++i)
        fx.client.visitorRoster.OpenDialog(QStringLiteral("V7"));
    QCOMPARE(fx.hooks.calls, calls);
    QCOMPARE(fx.client.visitorTable.lastIndex(), lastIndex);
    const qint16 r = fx.client.visitorTable.findByNumber(u"7");
    // Each path leaves infoChanged at -1 on visitor 7's row, including a row that OpenDialog
    // appended.
    QCOMPARE(int(fx.row(r).infoChanged), -1);
}

void TestVisitorRoster::doubleClick() {
    VisitorFixture fx;
    const qint16 r = fx.client.visitorTable.append(QStringLiteral("7"));
    fx.row(r).connectionState = QStringLiteral("-2");
    fx.client.visitorList.add(QStringLiteral("V7"), QStringLiteral("a"), 1, 1);
    // Double-clicking the header, a negative row or a row past the end calls nothing.
    fx.client.visitorRoster.UserListDoubleClick(fx.client.visitorList.rowOf(QStringLiteral("Kefu")));
    fx.client.visitorRoster.UserListDoubleClick(-1);
    fx.client.visitorRoster.UserListDoubleClick(99);
    QVERIFY(fx.hooks.calls.isEmpty());
    // Only a visitor entry opens its dialog, and the dialog is named with the table row index 1.
    fx.client.visitorRoster.UserListDoubleClick(fx.client.visitorList.rowOf(QStringLiteral("V7")));
    QCOMPARE(fx.hooks.calls, QStringList{"ShowDialog V7 1"});
}

QTEST_GUILESS_MAIN(TestVisitorRoster)
#include "tst_visitorroster.moc"
