/*
 * Tests ReadIni and WriteIni against a Setting.ini file in a temporary directory. The read table
 * covers case-insensitive section and key names, trimming and quote removal, GBK decoding, section
 * boundaries, NUL removal and the 127-byte cut. The write tests check that existing lines,
 * comments and CRLF endings are kept while keys are replaced or appended, and that blank names
 * write nothing.
 */
#include "common/Gbk.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class IniFileTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file() const { return m_dir.filePath(QStringLiteral("Setting.ini")); }
    // Truncate replaces any content left by an earlier row; a failed QVERIFY here returns only
    // from this helper.
    void writeFile(const QByteArray& content) {
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // An unreadable or missing file reads as empty bytes.
    QByteArray readFile() {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void read_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("[Config]\r\nPort=2817\r\n") << "Config"
                               << "Port"
                               << "2817";
        // Section and key match regardless of case.
        QTest::newRow("names in another case") << QByteArray("[config]\nport=1\n") << "Config"
                                               << "PORT"
                                               << "1";
        // Blanks around the value and its enclosing quotes are removed.
        QTest::newRow("blanks and quotes removed")
            << QByteArray("[Config]\nSkin = \"Office 2007\"  \n") << "Config"
            << "Skin"
            << "Office 2007";
        // Only the first "=" splits key from value, so later ones stay in the value.
        QTest::newRow("value after the first equals")
            << QByteArray("[Config]\nUrl=http://a/?x=1\n") << "Config"
            << "Url"
            << "http://a/?x=1";
        // The value bytes are decoded as GBK.
        QTest::newRow("gbk value") << QByteArray("[Config]\nName=\xD6\xD0\xCE\xC4\n") << "Config"
                                   << "Name" << QStringLiteral("中文");
        QTest::newRow("other section") << QByteArray("[Other]\nPort=1\n[Config]\nPort=2\n") << "Config"
                                       << "Port"
                                       << "2";
        // The key sits under another section after Config, so Config has no such key and the
        // result is empty.
        QTest::newRow("key of another section") << QByteArray("[Config]\n[Other]\nPort=1\n") << "Config"
                                                << "Port"
                                                << "";
        QTest::newRow("missing key") << QByteArray("[Config]\nA=1\n") << "Config"
                                     << "B"
                                     << "";
        // A blank key never matches, even a line that starts with "=".
        QTest::newRow("blank key") << QByteArray("[Config]\n=1\n") << "Config"
                                   << "  "
                                   << "";
        // The explicit length keeps the NUL in the data; it is removed from the value.
        QTest::newRow("nul removed") << QByteArray("[Config]\nA=x\0y\n", 16) << "Config"
                                     << "A"
                                     << "xy";
        // The value is limited to 127 bytes of the file.
        QTest::newRow("200 bytes cut to 127")
            << QByteArray("[Config]\nA=" + QByteArray(200, 'v') + "\n") << "Config"
            << "A" << QString(127, QLatin1Char('v'));
        // 126 ASCII bytes plus a two-byte character would need 128; the whole character is dropped
        // rather than split.
        QTest::newRow("cut never halves a character")
            << QByteArray("[Config]\nA=" + QByteArray(126, 'v') + "\xD6\xD0\n") << "Config"
            << "A" << QString(126, QLatin1Char('v'));
    }
    void read() {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        writeFile(content);
        QCOMPARE(ReadIni(section, key, file()), value);
    }

    // A missing file reads as an empty string.
    void readMissingFile() { QCOMPARE(ReadIni("Config", "Port", m_dir.filePath("none.ini")), QString()); }

    // Expected result: the comment, the other section and the blank line are kept; "port=5" is
    // rewritten in place as "Port=2817"; Skin is appended to Config in GBK; and a new section goes
    // at the end, all with the file's CRLF endings.
    void writeKeepsOtherLines() {
        writeFile("; comment\r\n[Other]\r\nPort=1\r\n\r\n[Config]\r\nUrl=http://x/\r\nport=5\r\n");
        WriteIni("Config", "Port", "2817", file());
        WriteIni("Config", "Skin", QStringLiteral("皮肤"), file());
        WriteIni("New", "A", "b", file());
        QCOMPARE(readFile(),
                 QByteArray("; comment\r\n[Other]\r\nPort=1\r\n\r\n[Config]\r\nUrl=http://x/\r\nPort=2817\r\n"
                            "Skin=\xC6\xA4\xB7\xF4\r\n[New]\r\nA=b\r\n"));
        QCOMPARE(ReadIni("Config", "Skin", file()), QStringLiteral("皮肤"));
    }

    // A blank section or an empty key writes nothing, not even an empty file.
    void writeCreatesFileAndIgnoresBlankNames() {
        QFile::remove(file());
        WriteIni(" ", "A", "1", file());
        WriteIni("Config", "", "1", file());
        QVERIFY(!QFile::exists(file()));
        WriteIni("Config", "A", "1", file());
        // A file created from nothing uses bare "\n" endings.
        QCOMPARE(readFile(), QByteArray("[Config]\nA=1\n"));
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_IniFile.moc"
