#include "visitors/VisitorTable.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kovani;

class TestVisitorTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsWithBlankTemplate();
    void resetCopiesRowZero();
    void indexMatchesScan();
    void fullTable();
    void outOfRangeIndexes();
};

namespace {
qint16 scan(const VisitorTable& t, const QString& number) {
    for (int i = 1; i <= t.lastIndex(); ++i) {
        if (t.row(i)->number() == number) return qint16(i);
    }
    return 0;
}
} // namespace

void TestVisitorTable::startsWithBlankTemplate() {
    VisitorTable t;
    QCOMPARE(t.lastIndex(), 0);
    QCOMPARE(t.row(0), nullptr);
    QCOMPARE(t.findByNumber(u""), 0);
    QCOMPARE(t.append(QStringLiteral("7")), 1);
    QCOMPARE(t.findOrAppend(QStringLiteral("7")), 1);
    QCOMPARE(t.findOrAppend(QStringLiteral("8")), 2);
}

void TestVisitorTable::resetCopiesRowZero() {
    VisitorTable t;
    const qint16 r = t.append(QStringLiteral("7"));
    VisitorRow& row = *t.row(r);
    row.connectionState = QStringLiteral("-2");
    row.pendingMessages = QString::number(12345); // a buffer of the row's own
    row.referrer = QString::number(678);
    const QString windowCopy = row.referrer;      // shared, as a chat window's copy of the row is
    row.typingText = QStringLiteral("a typing text longer than the row holds");
    row.visitTime = QDateTime::currentDateTime();
    row.shakeFlag = -1;
    row.infoChanged = -1;
    t.reset(r);
    const VisitorRow& blank = *t.row(r);
    QVERIFY(blank.number().isEmpty());
    QVERIFY(blank.connectionState.isEmpty());
    QVERIFY(blank.pendingMessages.isEmpty());
    QVERIFY(blank.referrer.isEmpty());
    QVERIFY(blank.typingText.isEmpty());
    QCOMPARE(windowCopy, QStringLiteral("678"));
    QVERIFY(!blank.visitTime.isValid());
    QCOMPARE(int(blank.shakeFlag), 0);
    QCOMPARE(int(blank.infoChanged), 0);
    QCOMPARE(t.findByNumber(u"7"), 0);
    QCOMPARE(t.findByNumber(u""), r);
}

// The number index must answer exactly what a scan from row 1 answers, whatever happens to the table.
void TestVisitorTable::indexMatchesScan() {
    QRandomGenerator rng(1234);
    VisitorTable t;
    const QStringList numbers = {"", "1", "2", "3", "10", "x"};
    for (int step = 0; step < 20000; ++step) {
        const QString number = numbers[rng.bounded(numbers.size())];
        const int last = t.lastIndex();
        switch (rng.bounded(6)) {
        case 0:
            t.append(number);
            break;
        case 1:
            t.findOrAppend(number);
            break;
        case 2:
            if (last > 0) t.setNumber(1 + rng.bounded(last), number);
            break;
        case 3:
            if (last > 0) t.reset(1 + rng.bounded(last));
            break;
        case 4:
            t.resize(rng.bounded(last + 3));
            break;
        case 5:
            if (rng.bounded(50) == 0) t.clear();
            break;
        }
        for (const QString& n : numbers) {
            QCOMPARE(t.findByNumber(n), scan(t, n));
            const auto rows = t.rowsWithNumber(n);
            for (size_t k = 0; k < rows.size(); ++k) {
                QCOMPARE(t.row(rows[k])->number(), n);
                if (k > 0) QVERIFY(rows[k - 1] < rows[k]);
            }
        }
    }
}

void TestVisitorTable::fullTable() {
    VisitorTable t;
    for (int i = 1; i < VisitorTable::kMaxRows; ++i)
        QCOMPARE(t.append(QString::number(i)), i);
    QCOMPARE(t.lastIndex(), 32767);
    // No row left without a visitor: the new one is dropped.
    QCOMPARE(t.append(QStringLiteral("new")), 0);
    QCOMPARE(t.findOrAppend(QStringLiteral("new")), 0);
    t.resize(40000);
    QCOMPARE(t.lastIndex(), 32767);
    // A blanked row is taken again once the table is full, the one blanked last first; a row with a
    // connection state is not, nor one that took a number since.
    for (int i : {50, 20, 60, 30, 40})
        t.reset(i);
    t.row(40)->connectionState = QStringLiteral("-2");
    t.setNumber(30, QStringLiteral("back"));
    QCOMPARE(t.findOrAppend(QStringLiteral("new")), 60);
    QCOMPARE(t.findByNumber(u"new"), 60);
    QCOMPARE(t.append(QStringLiteral("second")), 20);
    // Only the rows blanked last are remembered; an older one is found by its place.
    for (int i = 1000; i < 1032; ++i)
        t.reset(i);
    for (int i = 1031; i >= 1000; --i)
        QCOMPARE(t.append(QString::number(-i)), i);
    QCOMPARE(t.append(QStringLiteral("third")), 50);
    QCOMPARE(t.lastIndex(), 32767);
    QCOMPARE(t.append(QStringLiteral("other")), 0);
}

void TestVisitorTable::outOfRangeIndexes() {
    VisitorTable t;
    t.append(QStringLiteral("7"));
    for (int i : {-1, 0, 2, 40000}) {
        QCOMPARE(t.row(i), nullptr);
        t.reset(i);
        t.setNumber(i, QStringLiteral("8"));
    }
    QCOMPARE(t.findByNumber(u"8"), 0);
    QCOMPARE(t.findByNumber(u"7"), 1);
    t.resize(-5);
    QCOMPARE(t.lastIndex(), 0);
}

QTEST_GUILESS_MAIN(TestVisitorTable)
#include "tst_visitortable.moc"
