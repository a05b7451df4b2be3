#include "common/IniFile.h"
#include "startup/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

class SettingsTest : public QObject {
    Q_OBJECT

    static void write(const QString& folder, const QByteArray& content) {
        QFile f(Settings::fileIn(folder));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private Q_SLOTS:
    void noFileGivesDefaults() {
        QTemporaryDir dir;
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.AutoTip, 1);
        QCOMPARE(s.AutoUpdate, 1);
        QCOMPARE(s.AutoDialogMsg, 1);
        QCOMPARE(s.AutoHide, 1);
        QCOMPARE(s.PlaySound, 1);
        QCOMPARE(s.SendKey, 1);
        QCOMPARE(s.OpenRight, 1);
        QCOMPARE(s.AutoRun + s.AutoDialogAgree + s.AutoDialogNotAgree + s.AutoDialogHit, 0);
        QCOMPARE(s.Skin, QStringLiteral("Office2007"));
        QCOMPARE(s.Port, 2817);
        QVERIFY(s.Url.isEmpty() && s.DialogCss.isEmpty());
    }

    void fileWithOnlyUrl() {
        QTemporaryDir dir;
        write(dir.path(), "[Config]\nUrl=http://svc/\n");
        const Settings s = Settings::load(dir.path());
        QCOMPARE(s.Url, QStringLiteral("http://svc/"));
        QCOMPARE(s.AutoTip + s.AutoRun + s.AutoUpdate + s.AutoDialogMsg + s.AutoDialogAgree +
                     s.AutoDialogNotAgree + s.AutoDialogHit + s.AutoHide + s.PlaySound + s.SendKey +
                     s.OpenRight,
                 0);
        QVERIFY(s.Skin.isEmpty());
        QCOMPARE(s.Port, 2817);
    }

    void port_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("port");
        QTest::newRow("zero") << QByteArray("Port=0") << 2817;
        QTest::newRow("text") << QByteArray("Port=abc") << 2817;
        QTest::newRow("lower-case key") << QByteArray("port=3000") << 3000;
        QTest::newRow("too large for 32 bits") << QByteArray("Port=99999999999") << 2817;
    }
    void port() {
        QFETCH(QByteArray, line);
        QFETCH(int, port);
        QTemporaryDir dir;
        write(dir.path(), "[Config]\n" + line + "\n");
        Settings s = Settings::load(dir.path());
        QCOMPARE(s.Port, port);
        s.save(dir.path());
        QCOMPARE(ReadIni("Config", "Port", Settings::fileIn(dir.path())), QString::number(port));
    }

    void saveWritesFourteenKeysInOrderAndKeepsUrl() {
        QTemporaryDir dir;
        write(dir.path(), "[Config]\nUrl=http://svc/\nAutoTip=0\n");
        Settings s = Settings::load(dir.path());
        s.DialogCss = QStringLiteral("宋体\t9\t0\t0\t0\t0\t0");
        s.Skin = QStringLiteral("Blue");
        s.save(dir.path());
        QFile f(Settings::fileIn(dir.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        QList<QByteArray> keys;
        for (const QByteArray& l : lines)
            keys << l.split('=').first();
        QCOMPARE(keys,
                 (QList<QByteArray>{"[Config]", "Url", "AutoTip", "DialogCss", "AutoRun", "AutoUpdate",
                                    "AutoDialogMsg", "AutoDialogAgree", "AutoDialogNotAgree", "AutoDialogHit",
                                    "AutoHide", "PlaySound", "Skin", "SendKey", "OpenRight", "Port"}));
        const Settings again = Settings::load(dir.path());
        QCOMPARE(again.Url, QStringLiteral("http://svc/"));
        QCOMPARE(again.DialogCss, s.DialogCss);
        QCOMPARE(again.Skin, QStringLiteral("Blue"));
        QCOMPARE(again.AutoTip, 0);
    }

    void saveWithoutFileNeverWritesUrl() {
        QTemporaryDir dir;
        Settings s = Settings::load(dir.path());
        s.Url = QStringLiteral("http://changed/");
        s.save(dir.path());
        QVERIFY(QFile::exists(Settings::fileIn(dir.path())));
        QCOMPARE(ReadIni("Config", "Url", Settings::fileIn(dir.path())), QString());
        QCOMPARE(ReadIni("Config", "Skin", Settings::fileIn(dir.path())), QStringLiteral("Office2007"));
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_Settings.moc"
