/*
 * Tests the pure helpers behind the chat window with no network or window: ChatText turns a typed
 * message and a ChatFont into HTML, ChatFont converts to and from its tab-separated dialog CSS,
 * SendKeyMenu sets its menu text and send keys, PendingMessages splits the NUL-separated pending
 * field, and UploadRequest builds the upload address and body from a file.
 */
#include "chat/ChatText.h"
#include "chat/PendingMessages.h"
#include "chat/SendKeyMenu.h"
#include "chat/UploadRequest.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

namespace {
// Every flag defaults to off and the colour to 0, so a row spells out only what differs.
ChatFont font(const QString& name, float size, bool bold = false, bool italic = false, bool underline = false,
              bool strike = false, quint32 color = 0) {
    ChatFont f;
    f.name = name;
    f.size = size;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strike;
    f.color = color;
    return f;
}
// The own font is the baseline: a style lists only what differs from it.
const ChatFont kOwn = font(QStringLiteral("Sans"), 9);
} // namespace

class tst_ChatText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colorToHex_data() {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("hex");
        // Colours keep red in the low byte, and ColorToHex writes them as RRGGBB, so 0x123456
        // gives "563412".
        QTest::newRow("red") << 255u << "FF0000";
        QTest::newRow("blue") << 0xFF0000u << "0000FF";
        QTest::newRow("mixed") << 0x123456u << "563412";
        QTest::newRow("black") << 0u << "000000";
    }
    void colorToHex() {
        QFETCH(quint32, value);
        QFETCH(QString, hex);
        QCOMPARE(ChatText::ColorToHex(value), hex);
    }

    void styleDescription_data() {
        QTest::addColumn<ChatFont>("f");
        QTest::addColumn<QString>("style");
        // A font equal to the own font gives an empty style.
        QTest::newRow("own font") << kOwn << "";
        QTest::newRow("bold red") << font("Sans", 9, true, false, false, false, 255)
                                  << "font-weight:bold;color:#FF0000";
        QTest::newRow("decorations") << font("Sans", 9, false, false, true, true)
                                     << "text-decoration:line-through underline";
        QTest::newRow("underline") << font("Sans", 9, false, true, true)
                                   << "font-style:italic;text-decoration:underline";
        // A different family adds font-family, and a size different from 9 adds line-height and
        // font-size: 10.5 and 11 give 16px/14px, and 12 gives 18px/16px.
        QTest::newRow("other font 10.5 bold")
            << font("SimSun", 10.5f, true)
            << "font-family:'SimSun';line-height:16px;font-size:14px;font-weight:bold";
        QTest::newRow("12 pt") << font("Sans", 12) << "line-height:18px;font-size:16px";
        QTest::newRow("11 pt rounds down") << font("Sans", 11) << "line-height:16px;font-size:14px";
    }
    void styleDescription() {
        QFETCH(ChatFont, f);
        QFETCH(QString, style);
        QCOMPARE(ChatText::styleDescription(f, kOwn), style);
    }

    void styledMessage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<ChatFont>("f");
        QTest::addColumn<QString>("html");
        const QString url = QStringLiteral("http://host/");
        // Only [:name] made of letters and digits becomes a smiley img, keeping its case. [:a_b]
        // is left as typed.
        QTest::newRow("emoticons") << "hi [:smile] [:a_b] [:Smile2]" << kOwn
                                   << "hi <img src=http://host/images/smiley/smile.gif> [:a_b] <img "
                                      "src=http://host/images/smiley/Smile2.gif>";
        // Both CRLF and a bare LF become <br />.
        QTest::newRow("lines") << "one\r\ntwo\nthree" << kOwn << "one<br />two<br />three";
        // Typed HTML passes through as it is, and a non-empty style wraps it in a span.
        QTest::newRow("styled") << "<b>x</b>" << font("Sans", 9, false, false, false, false, 0x00FF00)
                                << "<span style=\"color:#00FF00\"><b>x</b></span>";
    }
    void styledMessage() {
        QFETCH(QString, typed);
        QFETCH(ChatFont, f);
        QFETCH(QString, html);
        QCOMPARE(ChatText::styled(typed, f, kOwn, QStringLiteral("http://host/")), html);
    }

    void trimBlanks() {
        // Text that is only blanks trims to an empty string.
        QCOMPARE(ChatText::trimBlanks(QStringLiteral("   ")), QString());
        QCOMPARE(ChatText::trimBlanks(QStringLiteral("  a b ")), QStringLiteral("a b"));
    }

    void dialogCss_data() {
        QTest::addColumn<QString>("css");
        QTest::addColumn<ChatFont>("expected");
        QTest::newRow("empty keeps font") << "" << kOwn;
        // The fields are tab-separated in the order name, size, bold, italic, underline, strike,
        // colour. A shorter list sets only its leading fields and leaves the rest as they were.
        QTest::newRow("full") << "SimSun\t10.5\t1\t0\t1\t0\t255"
                              << font("SimSun", 10.5f, true, false, true, false, 255);
        QTest::newRow("short") << "Serif\t12\t1" << font("Serif", 12, true);
    }
    void dialogCss() {
        QFETCH(QString, css);
        QFETCH(ChatFont, expected);
        ChatFont f = kOwn;
        f.applyDialogCss(css);
        QCOMPARE(f, expected);
        // A round trip back to the same text is checked only when all seven fields were given.
        if (!css.isEmpty() && css.count(QLatin1Char('\t')) == 6) QCOMPARE(f.toDialogCss(), css);
    }

    void sendKey_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("entry1");
        QTest::addColumn<QString>("entry2");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("enterSends");
        QTest::addColumn<bool>("ctrlEnterSends");
        // Mode 1 ticks the Enter entry and lets only Enter send.
        QTest::newRow("1") << 1 << "按Enter发送 √"
                           << "按Ctrl+Enter发送 \u3000"
                           << "按Enter发送" << true << false;
        QTest::newRow("2") << 2 << "按Enter发送 \u3000"
                           << "按Ctrl+Enter发送 √"
                           << "按Ctrl+Enter发送" << false << true;
        // Any mode other than 1 shows the same menu text as mode 2, yet neither key combination
        // sends.
        QTest::newRow("other") << 7 << "按Enter发送 \u3000"
                               << "按Ctrl+Enter发送 √"
                               << "按Ctrl+Enter发送" << false << false;
    }
    void sendKey() {
        QFETCH(int, mode);
        QFETCH(QString, entry1);
        QFETCH(QString, entry2);
        QFETCH(QString, hint);
        QFETCH(bool, enterSends);
        QFETCH(bool, ctrlEnterSends);
        SendKeyMenu menu;
        // The menu is set to the other mode first, so each row sees the text change instead of a
        // starting default.
        menu.SetSendKey(mode == 1 ? 2 : 1); // from the other state
        menu.SetSendKey(qint16(mode));
        QCOMPARE(menu.entry1, entry1);
        QCOMPARE(menu.entry2, entry2);
        QCOMPARE(menu.hint, hint);
        QCOMPARE(menu.sends(true, false), enterSends);
        QCOMPARE(menu.sends(true, true), ctrlEnterSends);
        // When the first argument is false, nothing sends, whatever the second argument is.
        QVERIFY(!menu.sends(false, true));
    }

    void pendingEntries() {
        const QString field =
            QStringLiteral("|03\t1\t访客已接受对话邀请\t|10|03\t-1\t<b>hi</b>\t2009-5-7 9:05:07|03")
                .replace(QLatin1Char('|'), QChar(u'\0'));
        const QList<PendingEntry> entries = PendingMessages::parse(field);
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0].kind, QStringLiteral("1"));
        QCOMPARE(entries[0].text, QStringLiteral("访客已接受对话邀请"));
        QCOMPARE(entries[1].code, QStringLiteral("10"));
        QCOMPARE(entries[2].time, QStringLiteral("2009-5-7 9:05:07"));
        QCOMPARE(entries[3].text, QString());
        // An empty field gives no entries.
        QVERIFY(PendingMessages::parse(QString()).isEmpty());
    }

    void uploadRequest_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("query");
        // Images and screenshots both use token=pic and every other kind uses token=file. The
        // filetype is the last three characters of the name, so "a.jpeg" gives "peg" and "README"
        // gives "DME".
        QTest::newRow("picture") << "photo.png"
                                 << "image"
                                 << "token=pic&filetype=png";
        QTest::newRow("screenshot") << "Catch_Temp.jpg"
                                    << "catch"
                                    << "token=pic&filetype=jpg";
        QTest::newRow("jpeg") << "a.jpeg"
                              << "file"
                              << "token=file&filetype=peg";
        QTest::newRow("no extension") << "README"
                                      << "file"
                                      << "token=file&filetype=DME";
        QTest::newRow("blank in name") << "price list.zip"
                                       << "file"
                                       << "token=file&filetype=zip";
    }
    void uploadRequest() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, query);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These five bytes encode to "+//+AAE=", with '+', '/' and '=' left unescaped in the body.
        f.write(QByteArray("\xfb\xff\xfe\x00\x01", 5));
        f.close();
        const auto request = UploadRequest::build(QStringLiteral("http://host/"), path, kind);
        QVERIFY(request);
        QCOMPARE(request->address.toString(), QStringLiteral("http://host/api/getfile.php?") + query);
        QCOMPARE(request->body, QByteArray("&filedata=+//+AAE="));
        // The title is the file name, blank included.
        QCOMPARE(request->fileTitle, name);
    }

    void uploadOfUnreadableFileFails() {
        QTemporaryDir dir;
        // Building fails for a missing file and also for an empty one.
        QVERIFY(!UploadRequest::build(QStringLiteral("http://host/"),
                                      dir.filePath(QStringLiteral("missing.png")), QStringLiteral("image")));
        QFile empty(dir.filePath(QStringLiteral("empty.png")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(
            !UploadRequest::build(QStringLiteral("http://host/"), empty.fileName(), QStringLiteral("image")));
    }
};

// Nothing here needs widgets, so the guiless test main is enough.
QTEST_GUILESS_MAIN(tst_ChatText)
#include "tst_ChatText.moc"
