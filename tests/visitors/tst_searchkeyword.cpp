/*
 * Checks how the visitor dispatcher picks a search engine name and a keyword out of a visitor's
 * referrer, and how SearchRules decodes a percent-encoded keyword. Every lookup goes through the
 * find helper, which fills one visitor row with the referrer, sets its engine and keyword to
 * "old", and runs FindSearchKeyword on it. Starting from "old" lets a test tell a field that was
 * left alone from one that was cleared or set. The built-in engines are used when no rules file
 * exists. The rules tests write Plugins/search.xml into the fixture folder before the first
 * lookup, and a broken file is not read again within the same fixture.
 */
#include "support/VisitorFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kovani;
using namespace kovani::test;

class TestSearchKeyword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedEngines_data();
    void shippedEngines();
    void rules_data();
    void rules();
    void brokenRulesFile();
    void decodeKeyword_data();
    void decodeKeyword();
};

namespace {
const QString kGbk = QStringLiteral("%D6%D0%CE%C4");        // 中文 in GBK
const QString kUtf8 = QStringLiteral("%E4%B8%AD%E6%96%87"); // 中文 in UTF-8
const QString kWord = QStringLiteral("中文");

// Runs FindSearchKeyword on a row with this referrer, keyword and engine set to "old" first.
QPair<QString, QString> find(VisitorFixture& fx, const QString& referrer) {
    // findOrAppend reuses the row already holding number 7, so repeated calls on one fixture
    // rewrite that same row.
    const qint16 r = fx.client.visitorTable.findOrAppend(QStringLiteral("7"));
    fx.row(r).referrer = referrer;
    fx.row(r).searchKeyword = QStringLiteral("old");
    fx.row(r).searchEngine = QStringLiteral("old");
    fx.client.dispatcher.FindSearchKeyword(r);
    return {fx.row(r).searchEngine, fx.row(r).searchKeyword};
}

void writeRules(VisitorFixture& fx, const QByteArray& xml) {
    QDir(fx.dir.path()).mkpath(QStringLiteral("Plugins"));
    QFile f(fx.dir.filePath(QStringLiteral("Plugins/search.xml")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(xml);
}
} // namespace

// Each engine gets two rows, one per encoding, and both must yield kWord. The trailing &tail=1
// forces the value to end at the next ampersand.
void TestSearchKeyword::shippedEngines_data() {
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QString>("engine");

    const struct {
        const char* name;
        const char* prefix; // the address up to the encoded keyword
        const char* engine;
    } engines[] = {
        {"Baidu", "https://www.baidu.com/s?ie=utf-8&wd=", "百度"},
        {"Baidu mobile", "https://m.baidu.com/s?from=1&word=", "百度"},
        {"Google", "https://www.google.com/search?client=x&q=", "谷歌"},
        {"Google HK", "https://www.google.com.hk/search?q=", "谷歌"},
        {"Bing", "https://cn.bing.com/search?q=", "必应"},
        {"Sogou", "https://www.sogou.com/web?query=", "搜狗"},
        {"Sogou mobile", "https://wap.sogou.com/web/searchList.jsp?uID=1&keyword=", "搜狗"},
        {"360 Search", "https://www.so.com/s?ie=utf-8&q=", "360搜索"},
        {"Yahoo", "https://search.yahoo.com/search?p=", "雅虎"},
        {"Yahoo Japan", "https://search.yahoo.co.jp/search?ei=UTF-8&p=", "雅虎"},
        {"Yandex", "https://yandex.ru/search/?lr=213&text=", "Yandex"},
        {"Yandex com", "https://yandex.com/search/?text=", "Yandex"},
        {"DuckDuckGo", "https://duckduckgo.com/?q=", "DuckDuckGo"},
        {"Shenma", "https://m.sm.cn/s?q=", "神马搜索"},
    };
    for (const auto& e : engines) {
        for (const QString& code : {kGbk, kUtf8}) {
            // The encoding suffix keeps the two row names of each engine distinct.
            const QString tag = QString::fromUtf8(e.name) + (code == kGbk ? " GBK" : " UTF-8");
            QTest::newRow(tag.toUtf8())
                << QString::fromUtf8(e.prefix) + code + "&tail=1" << QString::fromUtf8(e.engine);
        }
    }
}

void TestSearchKeyword::shippedEngines() {
    QFETCH(QString, referrer);
    QFETCH(QString, engine);
    VisitorFixture fx;
    const auto found = find(fx, referrer);
    QCOMPARE(found.first, engine);
    QCOMPARE(found.second, kWord);
}

void TestSearchKeyword::rules_data() {
    QTest::addColumn<QString>("referrer");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("keyword");

    // A keyword name may follow an ampersand or the question mark, and in both cases its value
    // runs to the next ampersand or the end.
    QTest::newRow("after an ampersand, GBK") << "http://www.find.example/s?x=1&k=%D6%D0"
                                             << "Find"
                                             << "中";
    QTest::newRow("first parameter") << "http://find.example/s?k=abc&x=1"
                                     << "Find"
                                     << "abc";
    // Both + and %20 decode to a blank.
    QTest::newRow("plus is a blank") << "http://find.example/s?k=a+b%20c"
                                     << "Find"
                                     << "a b c";
    // When both of the rule's names are present, the result is the value given for kw=.
    QTest::newRow("later name replaces earlier") << "http://find.example/s?k=one&kw=two"
                                                 << "Find"
                                                 << "two";
    // A matching host with none of the rule's names sets the engine but keeps the old keyword.
    QTest::newRow("no name: keyword kept") << "http://find.example/s?x=1"
                                           << "Find"
                                           << "old";
    // The rule Late's domain also occurs in other.example, but the earlier rule Other is chosen.
    QTest::newRow("first rule wins") << "http://other.example/?q=z"
                                     << "Other"
                                     << "z";
    // A referrer that matches no rule, like an empty one, clears both the engine and the keyword.
    QTest::newRow("unknown host clears") << "http://nowhere.test/?k=1"
                                         << ""
                                         << "";
    QTest::newRow("empty referrer clears") << ""
                                           << ""
                                           << "";
    QTest::newRow("fewer than three pieces: unchanged") << "find.example/?k=1"
                                                        << "old"
                                                        << "old";
    // No rule matches the upper-case host, so the row is cleared as for an unknown host.
    QTest::newRow("domain compared case-sensitively") << "http://FIND.EXAMPLE/?k=1"
                                                      << ""
                                                      << "";
    QTest::newRow("host without path") << "http://find.example"
                                       << "Find"
                                       << "old";
}

void TestSearchKeyword::rules() {
    QFETCH(QString, referrer);
    QFETCH(QString, engine);
    QFETCH(QString, keyword);
    VisitorFixture fx;
    // Rules are tried in file order. Late's domain occurs in every test host, so the Other and
    // Find rows show that earlier rules take precedence.
    writeRules(fx, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root>"
                   "<search label=\"Other\" domain=\"other.example\" keyname=\"q=,k=\"/>"
                   "<search label=\"Find\" domain=\"find.example\" keyname=\"k=,kw=\"/>"
                   "<search label=\"Late\" domain=\"example\" keyname=\"k=\"/></root>");
    const auto found = find(fx, referrer);
    QCOMPARE(found.first, engine);
    QCOMPARE(found.second, keyword);
}

void TestSearchKeyword::brokenRulesFile() {
    VisitorFixture fx;
    writeRules(fx, "<root><search label=\"Find\" domain=\"find.example\" keyname=\"k=\"");
    // An unparsable rules file leaves the row with both fields empty.
    QCOMPARE(find(fx, "http://find.example/?k=1"), qMakePair(QString(), QString()));
    // Not read again, even when it is repaired.
    writeRules(fx, "<root><search label=\"Find\" domain=\"find.example\" keyname=\"k=\"/></root>");
    QCOMPARE(find(fx, "http://find.example/?k=1"), qMakePair(QString(), QString()));
}

void TestSearchKeyword::decodeKeyword_data() {
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("plain") << "abc"
                           << "abc";
    QTest::newRow("GBK") << kGbk << kWord;
    QTest::newRow("UTF-8") << kUtf8 << kWord;
    QTest::newRow("UTF-8 mixed") << "a%20" + kUtf8 + "+b"
                                 << "a " + kWord + " b";
    // Decoding tries UTF-8 first. The truncated two-byte sequence is not valid UTF-8, so it is
    // read as GBK, giving the single character shown.
    QTest::newRow("truncated UTF-8 falls back to GBK") << "%E4%B8"
                                                       << "涓";
    // An escape without two hex digits stays as literal text, and the escapes after it still
    // decode.
    QTest::newRow("bad escape kept") << "%zz%D6%D0"
                                     << "%zz中";
}

void TestSearchKeyword::decodeKeyword() {
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    QCOMPARE(SearchRules::decodeKeyword(encoded), decoded);
}

QTEST_GUILESS_MAIN(TestSearchKeyword)
#include "tst_searchkeyword.moc"
