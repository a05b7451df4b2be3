// The identity key file, the random key and the disk serial number.
#include "common/Md5.h"
#include "connection/AtaIdentify.h"
#include "connection/DiskIdentifier.h"
#include "connection/KeyFile.h"
#include "connection/SystemDiskIdentifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

namespace {

// Identify data as a drive sends it: each text field two characters per word, bytes swapped.
QByteArray identifyData(const QByteArray& serial, const QByteArray& model) {
    // The 512 bytes start zero-filled, so every byte outside the three text fields stays zero.
    QByteArray data(512, '\0');
    // put pads or cuts the text to exactly length characters with spaces, then writes each pair
    // swapped. For "WD" at offset o, byte o gets 'D' and byte o + 1 gets 'W'. The loop steps by
    // two and reads text[i + 1], so it relies on an even length.
    auto put = [&data](int offset, int length, QByteArray text) {
        text = text.leftJustified(length, ' ', true);
        for (int i = 0; i < length; i += 2) {
            data[offset + i] = text[i + 1];
            data[offset + i + 1] = text[i];
        }
    };
    put(AtaIdentify::kSerialOffset, AtaIdentify::kSerialLength, serial);
    put(AtaIdentify::kFirmwareOffset, AtaIdentify::kFirmwareLength, "1.0");
    put(AtaIdentify::kModelOffset, AtaIdentify::kModelLength, model);
    return data;
}

// Answers from the disks map and records each drive number it is asked for, in call order, so
// tests can check which drives were probed and in what order.
class FakeDisks : public DiskIdentifier {
public:
    QMap<int, AtaIdentify> disks;
    QList<int> asked;
    std::optional<AtaIdentify> ReadDiskIdentify(int drive) override {
        asked.append(drive);
        // A drive missing from the map gives no identify data.
        if (!disks.contains(drive)) return std::nullopt;
        return disks[drive];
    }
};

// Missing parent folders are created first, so files can sit deep in a fake sysfs tree. A failing
// QVERIFY here returns only from this helper.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class TestIdentity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Either line-break form reads back as CRLF between lines, and a trailing break adds no empty
    // line: "abc\ndef" gives "abc\r\ndef" and "abc\r\n" gives "abc".
    void readTextFileJoinsLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::newRow("one line with break") << QByteArray("abc\r\n") << "abc";
        QTest::newRow("one line without break") << QByteArray("abc") << "abc";
        QTest::newRow("two lines") << QByteArray("abc\r\ndef\r\n") << "abc\r\ndef";
        QTest::newRow("lf only") << QByteArray("abc\ndef") << "abc\r\ndef";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void readTextFileJoinsLines() {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QTemporaryDir dir;
        writeFile(dir.filePath("key.kvk"), content);
        // An existing empty file still yields a value, the empty string, while a missing file
        // yields none.
        QCOMPARE(ReadTextFile(dir.filePath("key.kvk")), std::optional<QString>(key));
    }

    void missingFileIsAnError() {
        QTemporaryDir dir;
        QVERIFY(!ReadTextFile(dir.filePath("nothing.kvk")).has_value());
    }

    // On disk, the saved text ends with CRLF after its last line. Reading the file back drops that
    // break and returns the original key.
    void exportedKeyComesBackUnchanged() {
        QTemporaryDir dir;
        const QString key = MakeRandomKey(255, QString()) + "\r\nsecond line";
        QVERIFY(SaveTextFile(dir.filePath("123.kvk"), key));
        QFile file(dir.filePath("123.kvk"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("second line\r\n"));
        QCOMPARE(ReadTextFile(dir.filePath("123.kvk")), std::optional<QString>(key));
    }

    void saveIntoMissingFolderFails() {
        QTemporaryDir dir;
        QVERIFY(!SaveTextFile(dir.filePath("no/such/folder/k.kvk"), "k"));
    }

    // The first 32 characters are lowercase hex; the rest lie in code points 35 to 96 except the
    // ampersand and apostrophe. A second call gives a different key.
    void randomKeyHasTheKeyAlphabet() {
        const QString key = MakeRandomKey(255, QString());
        QCOMPARE(key.size(), 255);
        for (QChar c : key.left(32))
            QVERIFY(QStringLiteral("0123456789abcdef").contains(c));
        for (QChar c : key.mid(32)) {
            QVERIFY2(c.unicode() >= 35 && c.unicode() <= 96, qPrintable(key));
            QVERIFY(c != u'&' && c != u'\'');
        }
        QVERIFY(MakeRandomKey(255, QString()) != key);
    }

    // parse undoes the byte swap and trims the spaces around the serial. A 255-byte block gives no
    // value.
    void identifyFieldsAreSwappedAndTrimmed() {
        const auto identify = AtaIdentify::parse(identifyData("  WD-123456  ", "WDC WD10EZEX"));
        QVERIFY(identify.has_value());
        QCOMPARE(identify->serial, QStringLiteral("WD-123456"));
        QCOMPARE(identify->model, QStringLiteral("WDC WD10EZEX"));
        QVERIFY(!AtaIdentify::parse(QByteArray(255, 'x')).has_value());
    }

    // The second argument picks the part: 1 for the model, 2 for the serial, 0 for both joined by
    // a comma. Drive 0 has no entry, so it yields an empty string.
    void diskIdentityGivesWhatIsAsked() {
        FakeDisks disks;
        disks.disks[1] = AtaIdentify{"Model", "S1"};
        QCOMPARE(disks.DiskIdentity(1, 1), QStringLiteral("Model"));
        QCOMPARE(disks.DiskIdentity(1, 2), QStringLiteral("S1"));
        QCOMPARE(disks.DiskIdentity(1, 0), QStringLiteral("Model,S1"));
        QCOMPARE(disks.DiskIdentity(0, 2), QString());
    }

    // firstDiskSerial asks drives in order from 0 and stops at the first one that answers, drive 2
    // here. With no disks it tries 0 to 3 and returns an empty string.
    void drivesAreTriedInOrder() {
        FakeDisks disks;
        disks.disks[2] = AtaIdentify{"M2", "S2"};
        disks.disks[3] = AtaIdentify{"M3", "S3"};
        QCOMPARE(disks.firstDiskSerial(), QStringLiteral("S2"));
        QCOMPARE(disks.asked, (QList<int>{0, 1, 2}));
        FakeDisks none;
        QCOMPARE(none.firstDiskSerial(), QString());
        QCOMPARE(none.asked, (QList<int>{0, 1, 2, 3}));
    }

    // Without device nodes only sysfs is read. loop0 is left out and the other names are sorted.
    // sda's serial and model come from its device folder; vdb's serial comes from its top-level
    // file, trimmed of spaces and newline. sdb is listed without a serial, and indices 3 and 4 are
    // past the list.
    void sysfsSerialOfWholeDisksInOrder() {
        QTemporaryDir sys;
        QTemporaryDir dev; // no device nodes: the ioctl cannot be used
        writeFile(sys.filePath("loop0/serial"), "LOOP\n");
        writeFile(sys.filePath("vdb/serial"), "  VIRT-B \n");
        writeFile(sys.filePath("sda/device/serial"), "SATA-A\n");
        writeFile(sys.filePath("sda/device/model"), "Disk A\n");
        QDir().mkpath(sys.filePath("sdb")); // a disk without a serial
        SystemDiskIdentifier disks(sys.path(), dev.path());
        QCOMPARE(disks.disks(), (QStringList{"sda", "sdb", "vdb"}));
        QCOMPARE(disks.DiskIdentity(0, 0), QStringLiteral("Disk A,SATA-A"));
        QCOMPARE(disks.DiskIdentity(1, 2), QString());
        QCOMPARE(disks.DiskIdentity(2, 2), QStringLiteral("VIRT-B"));
        QCOMPARE(disks.DiskIdentity(3, 2), QString());
        QCOMPARE(disks.DiskIdentity(4, 2), QString());
    }

    // The override variable answers only while no disk is found. Once sda's serial exists, the
    // same object returns it, so each call scans again. The variable is removed at the end so
    // later tests see no override.
    void overrideOnlyWithoutDisks() {
        QTemporaryDir sys;
        QTemporaryDir dev;
        qputenv(SystemDiskIdentifier::kSerialOverrideVariable, "CONTAINER-1");
        SystemDiskIdentifier noDisks(sys.path(), dev.path());
        QCOMPARE(noDisks.firstDiskSerial(), QStringLiteral("CONTAINER-1"));
        writeFile(sys.filePath("sda/device/serial"), "REAL\n");
        QCOMPARE(noDisks.firstDiskSerial(), QStringLiteral("REAL"));
        qunsetenv(SystemDiskIdentifier::kSerialOverrideVariable);
    }
};

QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
