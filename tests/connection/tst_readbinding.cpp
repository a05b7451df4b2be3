/*
 * Tests how incoming frames reach visitor rows. relayRead takes GBK bytes from the relay, splits
 * them at NUL into frames, binds the whole read to a row by the key in the last tab field, and
 * stores each message frame, minus that key, in the row's pendingMessages. directRead feeds a
 * given row, and bindRead takes one decoded frame. It also checks FrameFormat's outgoing byte
 * forms and what a full VisitorTable does with a new visitor. VisitorFixture supplies the client
 * and its table, whose rows are numbered from 1.
 */
#include "common/Gbk.h"
#include "connection/FrameFormat.h"
#include "support/VisitorFixture.h"

#include <QTest>

using namespace kovani;
using namespace kovani::test;

namespace {
// NUL both separates frames inside one read and starts each message stored in pendingMessages, as
// in the hello and again values below.
const QChar NUL(u'\0');
} // namespace

class TestReadBinding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void relayReads_data();
    void relayReads();
    void directReadJoinsFrames();
    void chineseIsTwoGbkBytes();
    void outgoingForms();
    void fullTableDropsRead();
};

// Each read goes through the binding in turn; afterwards rows 1.. hold the numbers and pending texts given.
void TestReadBinding::relayReads_data() {
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QStringList>("pending");

    const QString hello = QString(NUL) + "03\t-1\thello\t";
    const QString again = QString(NUL) + "03\t-1\tagain\t";
    QTest::newRow("message creates the row")
        << QStringList{"03\t-1\thello\tN"} << QStringList{"N"} << QStringList{hello};
    QTest::newRow("second read finds it") << QStringList{"03\t-1\thello\tN", "03\t-1\tagain\tN"}
                                          << QStringList{"N"} << QStringList{hello + again};
    QTest::newRow("two frames joined by NUL")
        << QStringList{QString("03\t-1\thello\tN") + NUL + "03\t-1\tagain\tN"} << QStringList{"N"}
        << QStringList{hello + again};
    QTest::newRow("keep-alive behind a frame")
        << QStringList{QString("03\t-1\thello\tN") + NUL} << QStringList{"N"} << QStringList{hello};
    // Keys are case-sensitive, so "N" and "n" get two rows, each holding only its own message.
    QTest::newRow("keys compared exactly") << QStringList{"03\t-1\thello\tN", "03\t-1\tagain\tn"}
                                           << QStringList{"N", "n"} << QStringList{hello, again};
    // Only the key of the last frame binds the read: both messages go to row "B", and no row "A"
    // is made.
    QTest::newRow("one read binds by one key")
        << QStringList{QString("03\t-1\thello\tA") + NUL + "03\t-1\tagain\tB"} << QStringList{"B"}
        << QStringList{hello + again};
    QTest::newRow("empty key appends a row without number")
        << QStringList{"03\t-1\thello\tN", "03\t-1\tagain\t"} << QStringList{"N", ""}
        << QStringList{hello, again};
    // An empty key reuses the first row that has no number, row 1 here, instead of appending, so
    // the third read joins the first.
    QTest::newRow("empty key takes the first row without number")
        << QStringList{"03\t-1\thello\t", "03\t-1\tagain\tN", "03\t-1\tagain\t"} << QStringList{"", "N"}
        << QStringList{hello + again, again};
    // A lone keep-alive still leaves one row, with an empty number and nothing pending.
    QTest::newRow("lone keep-alive") << QStringList{QString(NUL)} << QStringList{""} << QStringList{""};
}

void TestReadBinding::relayReads() {
    QFETCH(QStringList, reads);
    QFETCH(QStringList, numbers);
    QFETCH(QStringList, pending);
    VisitorFixture fx;
    fx.client.settings.AutoDialogMsg = 0;
    for (const QString& read : reads)
        fx.client.readBinding.relayRead(toGbk(read));
    // lastIndex counts rows from 1, so it equals the number of rows expected.
    QCOMPARE(fx.client.visitorTable.lastIndex(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i) {
        QCOMPARE(fx.row(i + 1).number(), numbers[i]);
        QCOMPARE(fx.row(i + 1).pendingMessages, pending[i]);
    }
}

void TestReadBinding::directReadJoinsFrames() {
    VisitorFixture fx;
    fx.client.visitorTable.resize(2);
    // The explicit length 16 (7 bytes for the first frame and 9 for the second) keeps both
    // embedded NULs in the byte array.
    fx.client.readBinding.directRead(2, QByteArray("05\thel\0"
                                                   "05\thello\0",
                                                   16));
    // directRead touches only the row it is given: row 1 stays empty and the table keeps its two
    // rows.
    QCOMPARE(fx.row(2).typingText.toString(), QStringLiteral("hel05"));
    QVERIFY(fx.row(1).typingText.isEmpty());
    QCOMPARE(fx.client.visitorTable.lastIndex(), 2);
}

void TestReadBinding::chineseIsTwoGbkBytes() {
    VisitorFixture fx;
    fx.client.settings.AutoDialogMsg = 0;
    // The two escaped bytes are the GBK form of the one character checked below, and
    // FrameFormat::relay turns it back into those same bytes, followed by a tab and the key.
    fx.client.readBinding.relayRead(QByteArray("03\t-1\t\xD6\xD0\t7"));
    QCOMPARE(fx.row(1).pendingMessages, QString(NUL) + QStringLiteral("03\t-1\t中\t"));
    QCOMPARE(FrameFormat::relay(u"03\t-1\t中", u"7"), QByteArray("03\t-1\t\xD6\xD0\t7"));
}

void TestReadBinding::outgoingForms() {
    QCOMPARE(FrameFormat::relay(u"10", u"V1"), QByteArray("10\tV1"));
    // The direct form ends in a NUL, so the length 3 has to be given.
    QCOMPARE(FrameFormat::direct(u"88"), QByteArray("88\0", 3));
    QCOMPARE(FrameFormat::hello(u"1001"), QByteArray("99\t1\t1001"));
}

void TestReadBinding::fullTableDropsRead() {
    VisitorFixture fx;
    VisitorTable& table = fx.client.visitorTable;
    // Rows 1 to kMaxRows - 1 are filled, which is where the expected lastIndex of 32767 comes
    // from.
    for (int i = 1; i < VisitorTable::kMaxRows; ++i)
        table.append(QString::number(i));
    for (int i = 1; i < VisitorTable::kMaxRows; ++i)
        table.row(i)->connectionState = QStringLiteral("-2");
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "new"));
    QCOMPARE(table.lastIndex(), 32767);
    QCOMPARE(table.findByNumber(u"new"), 0);
    QVERIFY(fx.hooks.calls.isEmpty());
    // A known visitor is still served.
    fx.client.readBinding.bindRead(u"05\tabc\t5");
    // The typing frame's last field, 5, matches the row numbered "5", which is row 5 because each
    // row was appended with its own index as number.
    QCOMPARE(table.row(5)->typingText.toString(), QStringLiteral("abc"));
}

QTEST_GUILESS_MAIN(TestReadBinding)
#include "tst_readbinding.moc"
