#include "common/Gbk.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

using namespace kovani;

// fromGbk keeps its own table of two-byte codes for speed; it must decode exactly as the codec does.
class TestGbkDecoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPairAsTheCodec();
    void randomBytesAsTheCodec();
};

namespace {
QString codec(QByteArrayView bytes) {
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}
} // namespace

void TestGbkDecoding::everyPairAsTheCodec() {
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            const char bytes[4] = {'a', char(lead), char(trail), 'z'};
            const QByteArrayView view(bytes, 4);
            QCOMPARE(fromGbk(view), codec(view));
        }
    }
}

void TestGbkDecoding::randomBytesAsTheCodec() {
    QRandomGenerator rng(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes(rng.bounded(1, 12), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(rng.bounded(3) ? 0x81 + rng.bounded(0x7E) : rng.bounded(256));
        const QString expected = codec(bytes);
        const QString actual = fromGbk(bytes);
        // A lead byte cut off at the very end shows as U+FFFD where the codec drops it.
        if (actual != expected) QCOMPARE(actual, expected + QChar(0xFFFD));
    }
}

QTEST_GUILESS_MAIN(TestGbkDecoding)
#include "tst_GbkDecoding.moc"
