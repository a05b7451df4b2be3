/*
 * Table-driven tests of the text helpers: GBK-based URL encoding and decoding, URL splitting,
 * case-insensitive regex replacement, size and time formatting, MD5 over GBK bytes and the GBK
 * round trip. Each _data function lists inputs with their expected output, and the slot of the
 * same name compares one helper call per row.
 */
#include "common/Gbk.h"
#include "common/Md5.h"
#include "common/TextHelpers.h"

#include <QTest>

using namespace kovani;

class TextHelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows show only letters and digits stay as they are; even "-", "_" and "." become %XX.
    void urlEncode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "a b"
                               << "a%20b";
        QTest::newRow("punctuation") << "A-Z_0.9"
                                     << "A%2DZ%5F0%2E9";
        QTest::newRow("crlf") << "\r\n"
                              << "%0D%0A";
        // Characters are encoded as their GBK bytes, so 中 gives the two bytes D6 D0.
        QTest::newRow("chinese as gbk") << QStringLiteral("中") << "%D6%D0";
        // A character with no GBK form becomes "?", encoded as %3F, and the rest is unaffected.
        QTest::newRow("no gbk form") << QStringLiteral("\U0001F600x") << "%3Fx";
        QTest::newRow("empty") << ""
                               << "";
    }
    void urlEncode() {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(UrlEncode(text), encoded);
    }

    // Rows show "+" turns into a space, and a fullwidth ampersand into "&", only when the text
    // also contains a percent escape.
    void urlDecode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plus without percent") << "a+b"
                                              << "a+b";
        QTest::newRow("plus with percent") << "a+b%21"
                                           << "a b!";
        QTest::newRow("gbk pairs") << "%D6%D0%CE%C4" << QStringLiteral("中文");
        QTest::newRow("lower-case hex") << "%d6%d0" << QStringLiteral("中");
        QTest::newRow("ascii") << "%41%42"
                               << "AB";
        QTest::newRow("fullwidth ampersand with percent") << QStringLiteral("x＆y%20") << "x&y ";
        QTest::newRow("fullwidth ampersand alone") << QStringLiteral("x＆y") << QStringLiteral("x＆y");
        QTest::newRow("trailing percent") << "50%"
                                          << "50%";
        // An escape with bad hex digits is kept as text; the next valid escape still decodes.
        QTest::newRow("bad hex") << "%zz%41"
                                 << "%zzA";
        // A lead byte with no trail decodes as U+FFFD instead of failing.
        QTest::newRow("lead byte without trail") << "%D6" << QString(QChar(0xFFFD));
        QTest::newRow("mixed") << QStringLiteral("%D6%D0x%CE%C4") << QStringLiteral("中x文");
    }
    void urlDecode() {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(UrlDecode(text), decoded);
    }

    // The text mixes Chinese, spaces and reserved characters, all of which must survive encode
    // then decode.
    void urlRoundTrip() {
        const QString text = QStringLiteral("客服 hello & 你好?=1");
        QCOMPARE(UrlDecode(UrlEncode(text)), text);
    }

    // The host keeps any port, and a URL without a path gets "/".
    void splitUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::newRow("path") << "http://host/api/"
                              << "host"
                              << "/api/";
        QTest::newRow("port") << "http://host:8080/dir/page.php"
                              << "host:8080"
                              << "/dir/page.php";
        QTest::newRow("no path") << "http://host"
                                 << "host"
                                 << "/";
    }
    void splitUrl() {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(QString, path);
        const UrlParts parts = SplitUrl(url);
        QCOMPARE(parts.host, host);
        QCOMPARE(parts.path, path);
    }

    // Every match is replaced, case is ignored, and $1 refers to a group; a lone backslash is
    // copied as is; an invalid pattern returns the source unchanged.
    void regexReplace_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("result");
        QTest::newRow("all matches, any case") << "/:(\\w+)"
                                               << "<img src=\"$1.gif\" />"
                                               << "/:Smile and /:cry"
                                               << "<img src=\"Smile.gif\" /> and <img src=\"cry.gif\" />";
        QTest::newRow("case-insensitive") << "abc"
                                          << "x"
                                          << "ABC abc"
                                          << "x x";
        QTest::newRow("backslash kept") << "a"
                                        << "\\"
                                        << "a"
                                        << "\\";
        QTest::newRow("invalid pattern leaves source") << "("
                                                       << "x"
                                                       << "(a"
                                                       << "(a";
    }
    void regexReplace() {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, source);
        QFETCH(QString, result);
        QCOMPARE(RegexReplace(pattern, replacement, source), result);
    }

    // Below 1024 the byte count is truncated, so 511.7 gives 511B; above, it is divided by 1024
    // per unit with at most one decimal: 1536 gives 1.5KB and 1048575 rounds up to 1024KB. Sizes
    // past the GB range give an empty string.
    void formatSize_data() {
        QTest::addColumn<double>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0B";
        QTest::newRow("fraction of a byte") << 511.7 << "511B";
        QTest::newRow("1023") << 1023.0 << "1023B";
        QTest::newRow("1024") << 1024.0 << "1KB";
        QTest::newRow("1536") << 1536.0 << "1.5KB";
        QTest::newRow("just under a MB") << 1048575.0 << "1024KB";
        QTest::newRow("1MB") << 1048576.0 << "1MB";
        QTest::newRow("1.2GB") << 1288490189.0 << "1.2GB";
        QTest::newRow("1TB") << 1099511627776.0 << "";
    }
    void formatSize() {
        QFETCH(double, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormatSize(bytes), text);
    }

    // Seconds become hh:mm:ss, as 3725 = 1 h 2 min 5 s gives 01:02:05; a full day or more shows
    // dashes.
    void formatTime_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00:00";
        QTest::newRow("59") << 59 << "00:00:59";
        QTest::newRow("3725") << 3725 << "01:02:05";
        QTest::newRow("last second of a day") << 86399 << "23:59:59";
        QTest::newRow("a day") << 86400 << "--:--:--";
    }
    void formatTime() {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(FormatTime(seconds), text);
    }

    // A null string hashes as empty input, and the digest is lowercase hex.
    void md5_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        QTest::newRow("null") << QString() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        // Over the GBK bytes D6 D0, not UTF-8 or UTF-16.
        QTest::newRow("gbk") << QStringLiteral("中")
                             << QString::fromLatin1(
                                    QCryptographicHash::hash("\xD6\xD0", QCryptographicHash::Md5).toHex());
    }
    void md5() {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(MD5(text), digest);
    }

    // The round trip includes a fullwidth ampersand and the euro sign alongside Chinese and ASCII.
    void gbkRoundTrip() {
        const QString text = QStringLiteral("网站访客列表 abc ＆ €");
        QCOMPARE(fromGbk(toGbk(text)), text);
        QCOMPARE(toGbk(QStringLiteral("中")), QByteArray("\xD6\xD0"));
        // A character without a GBK form becomes one "?" and spoils nothing after it.
        QCOMPARE(toGbk(QStringLiteral("😀中")), QByteArray("?\xD6\xD0"));
        // A lone lead byte still gives a non-empty result.
        QVERIFY(!fromGbk(QByteArray("\x81")).isEmpty()); // a truncated pair decodes without failing
    }
};

// Pure text functions, so no GUI is created.
QTEST_GUILESS_MAIN(TextHelpersTest)
#include "tst_TextHelpers.moc"
