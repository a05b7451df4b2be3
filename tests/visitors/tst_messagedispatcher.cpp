/*
 * Drives MessageDispatcher::CheckData with tab-separated frames that start with a two-character
 * code, using a fresh VisitorFixture per test. Each test checks the visitor rows, the visitor list
 * and the hook calls, recorded in order. Online frames ("02") come from
 * VisitorFixture::onlineFrame, either dispatched directly or fed through readBinding.bindRead;
 * other frames are written out by hand. Rows are numbered from 1. In every count checked, the
 * visitor list holds one entry more than the visitors listed in it.
 */
#include "support/VisitorFixture.h"

#include <QTest>

using namespace kovani;
using namespace kovani::test;

namespace {
const QChar NUL(u'\0');
const QString TAB = QStringLiteral("\t");

// Builds one pending-message entry as the dispatcher stores it: a leading NUL, code 03, the kind,
// the html and a closing tab. For example, entry("-1", "hello") is NUL followed by
// "03\t-1\thello\t".
QString entry(const QString& kind, const QString& html) {
    return NUL + QStringLiteral("03\t") + kind + TAB + html + TAB;
}
} // namespace

class TestMessageDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codes_data();
    void codes();
    void fileNoticeHtml();
    void visitorLeft();
    void visitorsLeftList();
    void onlineFrameFillsRow();
    void onlineFrameKeepsBadDates();
    void onlineFrameOfKnownVisitor();
    void onlineFrameWithoutAutoTip();
    void onlineFrameControlCharsInLocation();
    void newerConnectionReplacesOlder();
    void stateMinus3KeepsOlderPageConnection();
    void stateMinus3DropsOtherOlderRows();
    void tableCutWhileClosingSocket();
    void onlineFrameWithoutNumber();
    void rowNotHeld();
};

// Row 1 holds visitor 7 with the given connection state; the frames are dispatched with row 1.
void TestMessageDispatcher::codes_data() {
    QTest::addColumn<QString>("state");
    // Four digits, one per setting in the order named; for example "0100" sets only
    // AutoDialogAgree to 1.
    QTest::addColumn<QString>("autoDialog"); // AutoDialogMsg, Agree, NotAgree, Hit
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("typing");
    QTest::addColumn<int>("shake");
    QTest::addColumn<QStringList>("calls");

    const QStringList none;
    // Expected hook calls as the recording hooks write them: opening the dialog for list key V7,
    // and playing the message sound.
    const QString open = QStringLiteral("ShowDialog V7 1");
    const QString msg = QStringLiteral("PlayWav msg");

    QTest::newRow("typing") << "-2"
                            << "1000" << QStringList{"05\thel"} << ""
                            << "hel" << 0 << none;
    const QString longer = QStringLiteral("请问这个产品什么时候有货，可以送到上海浦东新区吗？谢谢");
    // A text that shrinks to a short prefix and then grows back must end as exactly the last text,
    // with nothing left over from the longer one.
    QTest::newRow("typing grows long, shrinks, grows again")
        << "-2"
        << "1000" << QStringList{"05\t" + longer + "!", "05\t请问", "05\t" + longer} << "" << longer << 0 << none;
    QTest::newRow("typing long text then a short one")
        << "-2"
        << "1000" << QStringList{"05\t" + longer, "05\t请问"} << "" << "请问" << 0 << none;
    // A message clears the typing text and is stored as a -1 entry. It plays the sound and, with
    // AutoDialogMsg 1, opens the dialog.
    QTest::newRow("typing then message") << "-2"
                                         << "1000" << QStringList{"05\thel", "03\t-1\thello"}
                                         << entry("-1", "hello") << "" << 0 << QStringList{msg, open};
    // With AutoDialogMsg 0 the dialog stays shut and the unread counter starts instead.
    QTest::newRow("message without AutoDialogMsg")
        << "-2"
        << "0111" << QStringList{"03\t-1\thello"} << entry("-1", "hello") << "" << 0
        << QStringList{msg, "StartMsgCount"};
    // An empty connection state makes the message also send code 10 to visitor 7 before the dialog
    // opens.
    QTest::newRow("message invites a visitor without state")
        << ""
        << "1000" << QStringList{"03\t1\tinfo"} << entry("1", "info") << "" << 0
        << QStringList{msg, "SendToVisitor 7 10", open};
    // Without its html field the message still plays and opens the dialog, but nothing is stored.
    QTest::newRow("message without its html") << "-2"
                                              << "1000" << QStringList{"03\t-1"} << ""
                                              << "" << 0 << QStringList{msg, open};
    // Code 04 answers 01, 02 and 00 each store a fixed notice as a kind 1 entry. Each opens the
    // dialog, before the sound, only when its own setting is 1: Agree for 01, Hit for 02, NotAgree
    // for 00.
    QTest::newRow("accepted, AutoDialogAgree 0")
        << "-2"
        << "0000" << QStringList{"04\t01"} << entry("1", "访客已接受对话邀请") << "" << 0 << QStringList{msg};
    QTest::newRow("accepted, AutoDialogAgree 1")
        << "-2"
        << "0100" << QStringList{"04\t01"} << entry("1", "访客已接受对话邀请") << "" << 0
        << QStringList{open, msg};
    QTest::newRow("opened from the page, AutoDialogHit 1")
        << "-2"
        << "0001" << QStringList{"04\t02"} << entry("1", "访客从代码监控页面主动打开对话框") << "" << 0
        << QStringList{open, msg};
    // Only Agree is set here, so answer 02 plays the sound but does not open the dialog.
    QTest::newRow("opened from the page, only Agree set")
        << "-2"
        << "0100" << QStringList{"04\t02"} << entry("1", "访客从代码监控页面主动打开对话框") << "" << 0
        << QStringList{msg};
    QTest::newRow("refused, AutoDialogNotAgree 1")
        << "-2"
        << "0010" << QStringList{"04\t00"} << entry("1", "该访客拒绝了您的对话邀请") << "" << 0
        << QStringList{open, msg};
    // 04 with no answer field changes nothing, even with every setting at 1.
    QTest::newRow("answer missing") << "-2"
                                    << "1111" << QStringList{"04"} << ""
                                    << "" << 0 << none;
    // Shake sets shakeFlag to -1 and opens the dialog even with every setting at 0, and plays no
    // sound.
    QTest::newRow("shake with every setting 0") << "-2"
                                                << "0000" << QStringList{"07"} << ""
                                                << "" << -1 << QStringList{open};
    // Each 10 is appended as NUL plus "10", so two frames leave two entries and call no hook.
    QTest::newRow("reload details") << "-2"
                                    << "1111" << QStringList{"10", "10"} << QString(NUL) + "10" + NUL + "10"
                                    << "" << 0 << none;
    // 14 with no fields still plays the sound and starts the counter.
    QTest::newRow("file without AutoDialogMsg") << "-2"
                                                << "0000" << QStringList{"14"} << ""
                                                << "" << 0 << QStringList{msg, "StartMsgCount"};
    QTest::newRow("icons") << "-2"
                           << "1111" << QStringList{"21"} << ""
                           << "" << 0 << QStringList{"LoadIcon"};
    QTest::newRow("face") << "-2"
                          << "1111" << QStringList{"22"} << ""
                          << "" << 0 << QStringList{"LoadFace"};
    // A server notice passes its text and link, joined by a tab, to OpenTip, even when the link is
    // empty.
    QTest::newRow("server notice") << "-2"
                                   << "1111" << QStringList{"00\tHello\tV7"} << ""
                                   << "" << 0 << QStringList{"OpenTip Hello\tV7"};
    QTest::newRow("server notice without link") << "-2"
                                                << "1111" << QStringList{"00\tHello\t"} << ""
                                                << "" << 0 << QStringList{"OpenTip Hello\t"};
    // Codes must be exactly two characters before a tab: "55" is unknown, "3" is too short and
    // "030" too long, and none of them touches the row or the hooks.
    QTest::newRow("unknown code") << "-2"
                                  << "1111" << QStringList{"55\tx\ty", "3", "030\tx"} << ""
                                  << "" << 0 << none;
    QTest::newRow("empty frame") << "-2"
                                 << "1111" << QStringList{""} << ""
                                 << "" << 0 << none;
}

void TestMessageDispatcher::codes() {
    QFETCH(QString, state);
    QFETCH(QString, autoDialog);
    QFETCH(QStringList, frames);
    QFETCH(QString, pending);
    QFETCH(QString, typing);
    QFETCH(int, shake);
    QFETCH(QStringList, calls);

    VisitorFixture fx;
    Settings& s = fx.client.settings;
    // digitValue turns each character of the column into 0 or 1 for the qint16 settings.
    s.AutoDialogMsg = qint16(autoDialog[0].digitValue());
    s.AutoDialogAgree = qint16(autoDialog[1].digitValue());
    s.AutoDialogNotAgree = qint16(autoDialog[2].digitValue());
    s.AutoDialogHit = qint16(autoDialog[3].digitValue());
    // The first append on a fresh table returns row 1, which every frame of the case targets.
    const qint16 r = fx.client.visitorTable.append(QStringLiteral("7"));
    QCOMPARE(r, 1);
    fx.row(r).connectionState = state;

    for (const QString& frame : frames)
        fx.client.dispatcher.CheckData(r, frame);

    QCOMPARE(fx.row(r).pendingMessages, pending);
    QCOMPARE(fx.row(r).typingText.toString(), typing);
    QCOMPARE(int(fx.row(r).shakeFlag), shake);
    QCOMPARE(fx.hooks.calls, calls);
    // No frame in the table may add or remove rows.
    QCOMPARE(fx.client.visitorTable.lastIndex(), 1);
}

void TestMessageDispatcher::fileNoticeHtml() {
    VisitorFixture fx;
    const qint16 r = fx.client.visitorTable.append(QStringLiteral("7"));
    // A file frame carries a URL and a file name. The stored kind -2 html names the file and
    // embeds the download player, with both values passed as FlashVars. As with a message, a row
    // with no state also gets code 10 before the dialog opens.
    fx.client.dispatcher.CheckData(r, u"14\thttp://files.example/a.zip\ta.zip");
    const QString html =
        QStringLiteral("对方给您发送了文件“a.zip”<br /><object type='application/x-shockwave-flash' "
                       "width='220' height='30'><param value='") +
        MessageDispatcher::kDownloadPlayer +
        QStringLiteral("' name='movie'><param name='wmode' value='transparent' /><param "
                       "name='FlashVars' value='&fileurl=http://files.example/"
                       "a.zip&filetitle=a.zip'></object>");
    QCOMPARE(fx.row(r).pendingMessages, entry("-2", html));
    QVERIFY(MessageDispatcher::kDownloadPlayer.endsWith(QLatin1String("/api/download.swf")));
    QCOMPARE(fx.hooks.calls, (QStringList{"PlayWav msg", "SendToVisitor 7 10", "ShowDialog V7 1"}));
}

void TestMessageDispatcher::visitorLeft() {
    VisitorFixture fx;
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "7"));
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
    // 86 on row 1 removes the visitor's list entry and blanks the row's number, IP and visit time.
    fx.client.dispatcher.CheckData(1, u"86");
    QCOMPARE(fx.client.visitorList.rowCount(), 1);
    QVERIFY(fx.row(1).number().isEmpty());
    QVERIFY(fx.row(1).ip.isEmpty());
    QVERIFY(!fx.row(1).visitTime.isValid());
}

void TestMessageDispatcher::visitorsLeftList() {
    VisitorFixture fx;
    for (const char* n : {"a", "b", "c"})
        fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", n));
    QCOMPARE(fx.client.visitorList.rowCount(), 4);
    // 89 carries a comma list of numbers, in which empty items and the unknown x are skipped.
    // Visitors a and b are unlisted and their rows blanked, while c stays even though row 3 is the
    // one passed. The list, not the row, picks the visitors.
    fx.client.dispatcher.CheckData(3, u"89\t,a,,b,x,");
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
    QVERIFY(fx.client.visitorList.contains(QStringLiteral("Vc")));
    QVERIFY(fx.row(1).number().isEmpty());
    QVERIFY(fx.row(2).number().isEmpty());
    QCOMPARE(fx.row(3).number(), QStringLiteral("c"));
}

void TestMessageDispatcher::onlineFrameFillsRow() {
    VisitorFixture fx;
    const qint16 r = fx.client.visitorTable.append(QString());
    // An online frame on an unnamed row stores every field and indexes the row by number. The
    // location arrives percent-encoded and is decoded, and displayName and the list text are built
    // from it.
    fx.client.dispatcher.CheckData(
        r, VisitorFixture::onlineFrame("-2", "7", "%B1%B1%BE%A9", "", "T", "http://a/"));
    const VisitorRow& row = fx.row(r);
    QCOMPARE(row.connectionState, QStringLiteral("-2"));
    QCOMPARE(row.number(), QStringLiteral("7"));
    QCOMPARE(fx.client.visitorTable.findByNumber(u"7"), r);
    QCOMPARE(row.ip, QStringLiteral("10.0.0.9"));
    QCOMPARE(row.location, QStringLiteral("北京"));
    // Both visit times are compared as UTC date-times.
    QCOMPARE(row.visitTime, QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5), Qt::UTC));
    QCOMPARE(row.lastVisitTime, QDateTime(QDate(2026, 12, 14), QTime(21, 0), Qt::UTC));
    QCOMPARE(row.pageEncoding, QStringLiteral("gb2312"));
    QCOMPARE(row.userName, QStringLiteral("guest"));
    QCOMPARE(row.systemLanguage, QStringLiteral("zh-cn"));
    QCOMPARE(row.screenColours, QStringLiteral("32"));
    QCOMPARE(row.screenSize, QStringLiteral("1920*1080"));
    QCOMPARE(row.browser, QStringLiteral("Firefox"));
    QCOMPARE(row.operatingSystem, QStringLiteral("Linux"));
    QCOMPARE(row.pageTitle, QStringLiteral("T"));
    QCOMPARE(row.pageAddress, QStringLiteral("http://a/"));
    QCOMPARE(row.displayName, QStringLiteral("北京访客"));
    QCOMPARE(int(row.infoChanged), -1);
    // A new visitor plays the online sound and opens a tip whose part after the tab is the list
    // key V7.
    QCOMPARE(fx.hooks.calls,
             (QStringList{"PlayWav online", "OpenTip 来自北京(10.0.0.9)的访客上线了，点击这里开始交谈\tV7"}));
    const int entry = fx.client.visitorList.rowOf(QStringLiteral("V7"));
    QVERIFY(entry >= 0);
    QCOMPARE(fx.client.visitorList.textAt(entry), QStringLiteral("北京访客"));
}

void TestMessageDispatcher::onlineFrameKeepsBadDates() {
    VisitorFixture fx;
    const qint16 r = fx.client.visitorTable.append(QStringLiteral("7"));
    const QDateTime before(QDate(2020, 1, 2), QTime(3, 4, 5));
    fx.row(r).visitTime = before;
    fx.row(r).lastVisitTime = before;
    // Fields 5 and 6 of the split hold the visit and last visit times. Values that cannot be
    // parsed leave the stored times as they were rather than invalid.
    QStringList fields = VisitorFixture::onlineFrame("-2", "7").split(TAB);
    fields[5] = QStringLiteral("2026-13-40 99:00:00");
    fields[6] = QStringLiteral("yesterday");
    fx.client.dispatcher.CheckData(r, fields.join(TAB));
    QCOMPARE(fx.row(r).visitTime, before);
    QCOMPARE(fx.row(r).lastVisitTime, before);
    // A short frame stores what it has and still lists the visitor.
    fx.client.dispatcher.CheckData(r, u"02\t-2\t8\t1.2.3.4");
    QCOMPARE(fx.row(r).number(), QStringLiteral("8"));
    QCOMPARE(fx.row(r).ip, QStringLiteral("1.2.3.4"));
    // browser keeps the value from the earlier full frame, since the short frame stops after the
    // IP.
    QCOMPARE(fx.row(r).browser, QStringLiteral("Firefox"));
    QVERIFY(fx.client.visitorList.contains(QStringLiteral("V8")));
}

void TestMessageDispatcher::onlineFrameOfKnownVisitor() {
    VisitorFixture fx;
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "7"));
    fx.hooks.calls.clear();
    // A second identical online frame for a known visitor adds no list entry and calls no hook, so
    // neither sound nor tip repeats.
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "7"));
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
    QVERIFY(fx.hooks.calls.isEmpty());
}

void TestMessageDispatcher::onlineFrameWithoutAutoTip() {
    VisitorFixture fx;
    // AutoTip 0 keeps the online sound and the list entry but drops the tip.
    fx.client.settings.AutoTip = 0;
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "7"));
    QCOMPARE(fx.hooks.calls, QStringList{"PlayWav online"});
    QVERIFY(fx.client.visitorList.contains(QStringLiteral("V7")));
}

void TestMessageDispatcher::onlineFrameControlCharsInLocation() {
    VisitorFixture fx;
    // %09 and %00 in the location decode to control characters, which are stored as blanks. The
    // tip text therefore keeps exactly one tab, the one before V7.
    fx.client.readBinding.bindRead(VisitorFixture::onlineFrame("-2", "7", "x%09http://evil.example/%00"));
    QCOMPARE(fx.row(1).location, QStringLiteral("x http://evil.example/ "));
    const QStringList tips = fx.hooks.callsOf(QStringLiteral("OpenTip"));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips[0].count(QLatin1Char('\t')), 1);
    QVERIFY(tips[0].endsWith(QLatin1String("\tV7")));
}

// Visitor 7 first reached the client on socket 1, then connected again on socket 2.
void TestMessageDispatcher::newerConnectionReplacesOlder() {
    VisitorFixture fx;
    VisitorTable& table = fx.client.visitorTable;
    // resize(2) makes rows 1 and 2 exist without numbers, so frames can be dispatched to both.
    table.resize(2);
    fx.client.dispatcher.CheckData(1, VisitorFixture::onlineFrame("-2", "7", "", "http://ref.example/", "Old",
                                                                  "http://site.example/old"));
    fx.hooks.calls.clear();
    fx.client.dispatcher.CheckData(
        2, VisitorFixture::onlineFrame("-2", "7", "", "", "New", "http://site.example/new"));

    // The visitor moves to row 2 but keeps the first connection's title, referrer and address. Row
    // 1 is sent 88 with a NUL on its socket, then closed, and the list still holds one visitor.
    QCOMPARE(fx.row(2).pageTitle, QStringLiteral("Old"));
    QCOMPARE(fx.row(2).referrer, QStringLiteral("http://ref.example/"));
    QCOMPARE(fx.row(2).pageAddress, QStringLiteral("http://site.example/old"));
    QVERIFY(fx.row(1).number().isEmpty());
    QCOMPARE(table.findByNumber(u"7"), 2);
    QCOMPARE(fx.hooks.calls, (QStringList{QStringLiteral("SendOnPeer 1 88") + NUL, "ClosePeer 1"}));
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
}

void TestMessageDispatcher::stateMinus3KeepsOlderPageConnection() {
    VisitorFixture fx;
    fx.client.visitorTable.resize(2);
    fx.client.dispatcher.CheckData(1, VisitorFixture::onlineFrame("-2", "7", "", "", "Old", "http://s/old"));
    fx.hooks.calls.clear();
    // With state -3 on the newer frame, row 1 keeps the visitor and its -2 state and takes the new
    // title and address. Row 2 is blanked and closed, and no 88 is sent.
    fx.client.dispatcher.CheckData(2, VisitorFixture::onlineFrame("-3", "7", "", "", "New", "http://s/new"));

    QCOMPARE(fx.row(1).pageTitle, QStringLiteral("New"));
    QCOMPARE(fx.row(1).pageAddress, QStringLiteral("http://s/new"));
    QCOMPARE(fx.row(1).connectionState, QStringLiteral("-2"));
    QVERIFY(fx.row(2).number().isEmpty());
    QVERIFY(fx.row(2).connectionState.isEmpty());
    QCOMPARE(fx.hooks.calls, QStringList{"ClosePeer 2"});
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
}

void TestMessageDispatcher::stateMinus3DropsOtherOlderRows() {
    VisitorFixture fx;
    fx.client.visitorTable.resize(3);
    // Row 1 carries state -5 before the -3 frame reaches row 2.
    fx.client.dispatcher.CheckData(1, VisitorFixture::onlineFrame("-5", "7"));
    fx.client.dispatcher.CheckData(2, VisitorFixture::onlineFrame("-3", "7"));
    // Row 1 was not a live page connection: it is blanked and row 2 stays the visitor's.
    QVERIFY(fx.row(1).number().isEmpty());
    QCOMPARE(fx.row(2).number(), QStringLiteral("7"));
    QCOMPARE(fx.hooks.callsOf(QStringLiteral("ClosePeer")), QStringList{"ClosePeer 1"});
    QCOMPARE(fx.client.visitorList.rowCount(), 2);
}

void TestMessageDispatcher::tableCutWhileClosingSocket() {
    VisitorFixture fx;
    fx.client.visitorTable.resize(2);
    fx.client.dispatcher.CheckData(1, VisitorFixture::onlineFrame("-2", "7"));
    // The close hook shrinks the table to one row while the dispatcher is still handling row 2.
    // The dispatcher must not go on to touch row 2: the table stays at one row and no sound plays.
    fx.hooks.onClosePeer = [&](qint16) { fx.client.visitorTable.resize(1); };
    fx.hooks.calls.clear();
    fx.client.dispatcher.CheckData(2, VisitorFixture::onlineFrame("-2", "7"));
    QCOMPARE(fx.client.visitorTable.lastIndex(), 1);
    QVERIFY(fx.hooks.callsOf(QStringLiteral("PlayWav")).isEmpty());
}

// Rows of direct connections that have not sent their online frame yet have no number; a frame without a
// number must not take them for older connections of the same visitor.
void TestMessageDispatcher::onlineFrameWithoutNumber() {
    VisitorFixture fx;
    fx.client.visitorTable.resize(3);
    fx.row(1).pageTitle = QStringLiteral("waiting");
    // Row 3 gets a frame with an empty number. Row 1, also without a number, keeps its title, no
    // hook runs and no visitor is listed.
    fx.client.dispatcher.CheckData(3, VisitorFixture::onlineFrame("-2", ""));
    QCOMPARE(fx.row(1).pageTitle, QStringLiteral("waiting"));
    QVERIFY(fx.hooks.calls.isEmpty());
    QCOMPARE(fx.client.visitorList.rowCount(), 1);
}

void TestMessageDispatcher::rowNotHeld() {
    VisitorFixture fx;
    // Row 0, row 1 of an empty table, a negative row and the qint16 maximum all lie outside the
    // table. Online, notice and message frames on them call no hook, add no row and leave the
    // blank row without a number.
    for (qint16 r : {qint16(0), qint16(1), qint16(-1), qint16(32767)}) {
        fx.client.dispatcher.CheckData(r, VisitorFixture::onlineFrame("-2", "7"));
        fx.client.dispatcher.CheckData(r, u"00\tnotice\t");
        fx.client.dispatcher.CheckData(r, u"03\t-1\thi");
    }
    QVERIFY(fx.hooks.calls.isEmpty());
    QCOMPARE(fx.client.visitorTable.lastIndex(), 0);
    QVERIFY(fx.client.visitorTable.blankRow().number().isEmpty());
}

QTEST_GUILESS_MAIN(TestMessageDispatcher)
#include "tst_messagedispatcher.moc"
