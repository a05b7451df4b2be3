// PlayWav's choice: the setting, a file over the built-in clip, no built-in over a playing sound; the clips.
#include "shell/SoundOutput.h"
#include "shell/Sounds.h"
#include "shell/WavClip.h"
#include "startup/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kovani;

namespace {

class FakeSoundOutput : public SoundOutput {
public:
    QStringList played;
    bool playing = false;
    void playFileAsync(const QString& path) override {
        played << QStringLiteral("file:") + QFileInfo(path).fileName();
        playing = true;
    }
    void playClipSync(const QByteArray& wav) override { played << QStringLiteral("clip:%1").arg(wav.size()); }
    bool isPlaying() const override { return playing; }
};

// Reads a built-in clip from the resources. A resource that cannot be opened yields an empty
// array, so its expected clip size is 0.
QByteArray resourceBytes(const QString& name) {
    QFile file(Sounds::builtInResource(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where the fourth column is non-empty, each row writes sound/<name>.wav containing "garbage"
    // into a fresh application folder. The rows show the rules. A folder file is preferred over
    // the built-in clip even when it is not a WAV and even while something plays. A built-in clip
    // is skipped while a sound plays. A name with neither a file nor a built-in plays nothing. The
    // snapshot row plays its clip because only msg.wav exists.
    void choosesTheSound_data() {
        QTest::addColumn<int>("playSound");
        QTest::addColumn<QString>("fileInSoundFolder"); // "" none; content "garbage" is not a WAV
        QTest::addColumn<bool>("alreadyPlaying");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("played");
        QTest::newRow("sound off") << 0 << "msg" << false << "msg"
                                   << "";
        QTest::newRow("file over built-in") << 1 << "msg" << false << "msg"
                                            << "file:msg.wav";
        QTest::newRow("file cuts off a playing sound") << 1 << "ring" << true << "ring"
                                                       << "file:ring.wav";
        QTest::newRow("unplayable file, no fallback") << 1 << "online" << false << "online"
                                                      << "file:online.wav";
        QTest::newRow("own file of any name") << 1 << "bell" << false << "bell"
                                              << "file:bell.wav";
        QTest::newRow("built-in system") << 1 << "" << false << "system"
                                         << "clip:system";
        QTest::newRow("built-in snapshot") << 1 << "msg" << false << "snapshot"
                                           << "clip:snapshot";
        QTest::newRow("built-in while playing") << 1 << "" << true << "msg"
                                                << "";
        QTest::newRow("unknown name") << 1 << "" << false << "bell"
                                      << "";
    }
    // Expected "clip:<name>" is turned into the real byte count of that resource, matching what
    // the fake records, so the table does not hard-code clip sizes.
    void choosesTheSound() {
        QFETCH(int, playSound);
        QFETCH(QString, fileInSoundFolder);
        QFETCH(bool, alreadyPlaying);
        QFETCH(QString, name);
        QFETCH(QString, played);
        QTemporaryDir app;
        if (!fileInSoundFolder.isEmpty()) {
            QDir(app.path()).mkdir(QStringLiteral("sound"));
            QFile file(app.filePath(QStringLiteral("sound/") + fileInSoundFolder + QStringLiteral(".wav")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("garbage");
        }
        // Only PlaySound is set on purpose; every other setting keeps its default.
        Settings settings;
        settings.PlaySound = qint16(playSound);
        FakeSoundOutput output;
        output.playing = alreadyPlaying;
        Sounds(settings, app.path(), output).PlayWav(name);

        QStringList expected;
        if (played.startsWith(QLatin1String("clip:")))
            expected << QStringLiteral("clip:%1").arg(resourceBytes(played.mid(5)).size());
        else if (!played.isEmpty())
            expected << played;
        QCOMPARE(output.played, expected);
    }

    // Each built-in name has a fixed number from 101 to 105, plus the sample rate, channel count
    // and length its bundled clip must have.
    void builtInClipsAreShortPcm_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("seconds");
        QTest::newRow("msg") << "msg" << 101 << 22050 << 2 << 0.64;
        QTest::newRow("online") << "online" << 102 << 24000 << 1 << 0.70;
        QTest::newRow("system") << "system" << 103 << 22050 << 1 << 1.71;
        QTest::newRow("ring") << "ring" << 104 << 11025 << 2 << 0.91;
        QTest::newRow("snapshot") << "snapshot" << 105 << 44100 << 1 << 0.48;
    }
    // Besides the listed format, every clip must be 16-bit, and its length must match within 0.01
    // s.
    void builtInClipsAreShortPcm() {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(double, seconds);
        QCOMPARE(Sounds::builtInNumber(name), qint16(number));
        const auto clip = WavClip::parse(resourceBytes(name));
        QVERIFY(clip);
        QCOMPARE(clip->sampleRate, rate);
        QCOMPARE(clip->channels, channels);
        QCOMPARE(clip->bitsPerSample, 16);
        QVERIFY(qAbs(clip->seconds() - seconds) < 0.01);
    }

    // Each damaged input is derived from a valid clip so that only one defect differs. Byte 20 is
    // the format tag of the format chunk. Bytes 16 to 19 hold that chunk's size, and the
    // replacement value is far larger than the data that follows. The first 12 bytes are the RIFF
    // header with no chunks.
    void damagedWavGivesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = resourceBytes(QStringLiteral("online"));
        QByteArray compressed = good;
        compressed[20] = 2; // format tag: ADPCM
        QByteArray hugeChunk = good.left(16) + QByteArray("\xff\xff\xff\x7f", 4) + good.mid(20);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("garbage garbage garbage");
        QTest::newRow("header only") << good.left(12);
        QTest::newRow("compressed") << compressed;
        QTest::newRow("format chunk longer than the file") << hugeChunk;
    }
    // The parser returns an empty result instead of a partial clip for every row.
    void damagedWavGivesNothing() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!WavClip::parse(bytes));
    }
};

// No widgets are involved, so a core application is enough.
QTEST_GUILESS_MAIN(TestSounds)
#include "tst_Sounds.moc"
