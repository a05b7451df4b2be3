/*
 * Exercises the store that keeps one visitor's chat history as an XML document, with each line
 * filed under a date element for its day, and the XML helpers that parse and serialize that
 * document. Each test calls load with a folder and a visitor number first, then adds lines with
 * AddNode and either inspects document() in memory or calls save. With a folder, save writes
 * History/<number>.xml beneath it in GB2312, and a later load reads it back. The cases cover label
 * and time formats, grouping by day, characters GB2312 cannot hold, files that cannot be read, and
 * visitor numbers that must be refused.
 */
#include "history/HistoryStore.h"
#include "history/HistoryXml.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class tst_HistoryStore : public QObject {
    Q_OBJECT

    QByteArray readFile(const QString& path) {
        // A file that cannot be opened reads as an empty array, so comparisons against it fail
        // instead of stopping the test.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the first message of the first date element, or a null element when either one is
    // missing.
    QDomElement firstMessage(const QDomDocument& doc) {
        return doc.documentElement()
            .firstChildElement(QStringLiteral("date"))
            .firstChildElement(QStringLiteral("message"));
    }

private Q_SLOTS:
    void firstLineWritesDayAndMessage() {
        QTemporaryDir dir;
        HistoryStore store;
        // save writes to <folder>/History/<number>.xml, the same path read back below.
        store.load(dir.path(), QStringLiteral("1001"));
        store.AddNode(QStringLiteral("im_to"), QStringLiteral("您"),
                      QDateTime(QDate(2009, 5, 7), QTime(14, 32, 22)),
                      QStringLiteral("<span style=\"color:#FF0000\">好</span>"));
        QVERIFY(store.save());

        const QByteArray bytes = readFile(dir.path() + QStringLiteral("/History/1001.xml"));
        // The declaration bytes must match exactly, including the gb2312 encoding name.
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
        QStringDecoder gb("GB2312");
        const QString text = gb.decode(bytes);
        // No decoding error means every byte of the file is valid GB2312.
        QVERIFY(!gb.hasError());
        QVERIFY(text.contains(QStringLiteral("<date label=\"2009年5月7日\">")));
        QVERIFY(text.contains(
            QStringLiteral("<message class=\"im_to\" usr=\"您\" thetime=\"14:32:22\"><![CDATA[<span "
                           "style=\"color:#FF0000\">好</span>]]></message>")));
    }

    // Month, day and hour carry no leading zero, while minutes and seconds always have two digits.
    // For example, 09:05:07 on 2009-05-07 becomes 9:05:07 under the label 2009年5月7日.
    void labelsAndTimesHaveNoLeadingZeros_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("thetime");
        QTest::newRow("morning") << QDateTime(QDate(2009, 5, 7), QTime(9, 5, 7)) << "2009年5月7日"
                                 << "9:05:07";
        QTest::newRow("july") << QDateTime(QDate(2009, 7, 5), QTime(23, 0, 0)) << "2009年7月5日"
                              << "23:00:00";
        QTest::newRow("december") << QDateTime(QDate(2026, 12, 15), QTime(0, 0, 1)) << "2026年12月15日"
                                  << "0:00:01";
    }
    void labelsAndTimesHaveNoLeadingZeros() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, label);
        QFETCH(QString, thetime);
        HistoryStore store;
        // With an empty folder the test never saves; it works only on the in-memory document.
        store.load(QString(), QStringLiteral("1"));
        store.AddNode(QStringLiteral("im_from"), QStringLiteral("北京访客"), moment, QStringLiteral("x"));
        const QDomElement date = store.document().documentElement().firstChildElement(QStringLiteral("date"));
        QCOMPARE(date.attribute(QStringLiteral("label")), label);
        QCOMPARE(date.firstChildElement().attribute(QStringLiteral("thetime")), thetime);
    }

    // Date and time text is accepted with or without zero padding. Empty text, words and a date
    // with no time all fall back to now, so the expected label is worked out from today's date.
    void textMomentIsParsedOrTakenAsNow_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << "2009-5-7 14:32:22" << true;
        QTest::newRow("padded") << "2009-05-07 14:32:22" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("junk") << "yesterday" << false;
        QTest::newRow("no time") << "2009-5-7" << false;
    }
    void textMomentIsParsedOrTakenAsNow() {
        QFETCH(QString, moment);
        QFETCH(bool, valid);
        HistoryStore store;
        store.load(QString(), QStringLiteral("1"));
        store.AddNode(QStringLiteral("im_from"), QStringLiteral("v"), moment, QStringLiteral("x"));
        const QDomElement date = store.document().documentElement().firstChildElement(QStringLiteral("date"));
        const QString expected =
            valid ? QStringLiteral("2009年5月7日") : HistoryStore::dayLabel(QDate::currentDate());
        QCOMPARE(date.attribute(QStringLiteral("label")), expected);
        if (valid)
            QCOMPARE(date.firstChildElement().attribute(QStringLiteral("thetime")),
                     QStringLiteral("14:32:22"));
    }

    // Day 8 is added after day 9 but is expected between days 7 and 9. A line for a day that
    // already exists, such as b, is appended to that day's element.
    void linesAreGroupedByTheirDay() {
        HistoryStore store;
        store.load(QString(), QStringLiteral("1"));
        const auto add = [&](int day, const char* text) {
            store.AddNode(QStringLiteral("im_to"), QStringLiteral("您"),
                          QDateTime(QDate(2009, 5, day), QTime(10, 0)), QString::fromUtf8(text));
        };
        add(7, "a");
        add(7, "b");
        add(9, "c");
        add(8, "late entry");
        QStringList seen;
        for (QDomElement d = store.document().documentElement().firstChildElement(); !d.isNull();
             d = d.nextSiblingElement()) {
            QStringList texts;
            for (QDomElement m = d.firstChildElement(); !m.isNull(); m = m.nextSiblingElement())
                texts << m.text();
            seen << d.attribute(QStringLiteral("label")) + QLatin1Char(':') + texts.join(QLatin1Char(','));
        }
        QCOMPARE(seen,
                 QStringList({QStringLiteral("2009年5月7日:a,b"), QStringLiteral("2009年5月8日:late entry"),
                              QStringLiteral("2009年5月9日:c")}));
    }

    // With no lines added, save writes exactly the declaration, a newline, an empty root element
    // and a newline.
    void emptyWindowLeavesEmptyRoot() {
        QTemporaryDir dir;
        HistoryStore store;
        store.load(dir.path(), QStringLiteral("77"));
        QVERIFY(store.save());
        QCOMPARE(readFile(dir.path() + QStringLiteral("/History/77.xml")),
                 QByteArray("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<root/>\n"));
    }

    // Covers a CDATA end marker inside the text, characters that GB2312 has no code for, markup,
    // tabs and newlines inside attributes, and empty strings.
    void everyCharacterSurvivesSaveAndLoad_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("usr");
        QTest::newRow("cdata end marker") << QStringLiteral("a]]>b]]]>c") << QStringLiteral("v");
        QTest::newRow("outside gb2312") << QStringLiteral("€ 丂 😀 ünï") << QStringLiteral("访客😀\"&<");
        QTest::newRow("markup") << QStringLiteral("<b>&amp;</b> <img src=x>") << QStringLiteral("<您>");
        QTest::newRow("line ends") << QStringLiteral("one\ntwo\tthree\n") << QStringLiteral("a\tb");
        QTest::newRow("empty") << QString() << QString();
    }
    void everyCharacterSurvivesSaveAndLoad() {
        QFETCH(QString, text);
        QFETCH(QString, usr);
        QTemporaryDir dir;
        HistoryStore store;
        store.load(dir.path(), QStringLiteral("5"));
        store.AddNode(QStringLiteral("im_from"), usr, QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5)), text);
        QVERIFY(store.save());
        const QByteArray saved = readFile(store.filePath());
        // None of the texts contains '?', so any '?' after the declaration would mean a character
        // was replaced while encoding.
        QVERIFY(!saved.mid(saved.indexOf("?>") + 2).contains('?'));

        HistoryStore again;
        again.load(dir.path(), QStringLiteral("5"));
        // An empty set-aside path confirms the saved file loaded as readable.
        QVERIFY(again.setAsidePath().isEmpty());
        const QDomElement m = firstMessage(again.document());
        QCOMPARE(m.text(), text);
        QCOMPARE(m.attribute(QStringLiteral("usr")), usr);
    }

    // U+0001 is not allowed in XML 1.0, so after serializing and parsing it comes back as U+FFFD.
    void characterXmlCannotCarryBecomesReplacement() {
        HistoryStore store;
        store.load(QString(), QStringLiteral("1"));
        store.AddNode(QStringLiteral("im_from"), QStringLiteral("v"), QDateTime::currentDateTime(),
                      QStringLiteral("a\x01z"));
        QDomDocument doc;
        QVERIFY(HistoryXml::parse(HistoryXml::serialize(store.document()), doc));
        QCOMPARE(firstMessage(doc).text(), QStringLiteral("a\uFFFDz"));
    }

    void readsGbkBeyondGb2312() {
        // 丂 exists in GBK only; a file written with the wider code page still loads.
        const QByteArray bytes =
            "<?xml version=\"1.0\" encoding=\"gb2312\" ?> <root><date label=\"x\"><message class=\"im_from\">"
            "<![CDATA[\x81\x40]]></message></date></root>";
        QDomDocument doc;
        // The declaration has a space before ?> and is followed by whitespace before the root
        // element, and it must still parse.
        QVERIFY(HistoryXml::parse(bytes, doc));
        QCOMPARE(firstMessage(doc).text(), QStringLiteral("丂"));
    }

    // Not XML, empty, and well-formed XML with the wrong root element. The round number is
    // appended to each, so every round writes different content.
    void unreadableFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not xml") << QByteArray("garbage <root");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other document") << QByteArray("<?xml version=\"1.0\"?><html/>");
    }
    void unreadableFileIsKeptAside() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("History"));
        const QString path = dir.path() + QStringLiteral("/History/9.xml");
        // The same bad path is used twice. The first file goes to .unreadable; because that name
        // is then taken, the second goes to .unreadable-2. The final check shows the first aside
        // file still holds round 1.
        for (int round = 1; round <= 2; ++round) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content + QByteArray::number(round));
            f.close();

            HistoryStore store;
            store.load(dir.path(), QStringLiteral("9"));
            // An unreadable file loads as an empty root, so new lines start a fresh history.
            QVERIFY(store.document().documentElement().firstChild().isNull());
            store.AddNode(QStringLiteral("im_to"), QStringLiteral("您"), QDateTime::currentDateTime(),
                          QStringLiteral("new"));
            QVERIFY(store.save());
            const QString aside =
                path + (round == 1 ? QStringLiteral(".unreadable") : QStringLiteral(".unreadable-2"));
            // setAsidePath reports where the unreadable file was moved, and that file holds its
            // original bytes unchanged.
            QCOMPARE(store.setAsidePath(), aside);
            QCOMPARE(readFile(aside), content + QByteArray::number(round));
        }
        QVERIFY(readFile(path + QStringLiteral(".unreadable")).endsWith('1'));
    }

    // Digits are accepted. Parent references, a bare "..", absolute paths, backslashes and the
    // empty string are refused.
    void visitorNumberCannotLeaveTheHistoryFolder_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << "123456" << true;
        QTest::newRow("parent") << "../Setting" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void visitorNumberCannotLeaveTheHistoryFolder() {
        QFETCH(QString, number);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        HistoryStore store;
        store.load(dir.path(), number);
        // A refused number leaves filePath empty and makes save fail. Nothing at all is created in
        // the folder, not even History.
        QCOMPARE(!store.filePath().isEmpty(), accepted);
        QCOMPARE(store.save(), accepted);
        if (!accepted) QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_HistoryStore)
#include "tst_HistoryStore.moc"
