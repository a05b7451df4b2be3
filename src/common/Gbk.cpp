#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <vector>

namespace kovani {

QByteArray toGbk(QStringView text) {
    QByteArray out;
    out.reserve(text.size() * 2);
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) return text.toLatin1();

    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    // Encode one code point at a time so that a character GBK cannot hold becomes exactly one "?".
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len =
            (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView one = text.mid(i, len);
        i += len;
        if (one.size() == 1 && one[0].unicode() < 0x80) {
            out.append(char(one[0].unicode()));
            continue;
        }
        QByteArray bytes = encoder.encode(one);
        if (encoder.hasError() || bytes.isEmpty() ||
            (bytes.size() == 1 && uchar(bytes[0]) < 0x80 && one[0] != QChar(bytes[0]))) {
            // The encoder's error flag stays raised after a reset: start a fresh one for the next character.
            encoder = QStringEncoder("GBK", QStringConverter::Flag::Stateless);
            out.append('?');
        } else {
            out.append(bytes);
        }
    }
    return out;
}

namespace {

// Characters of every two-byte GBK code (lead 0x81..0xFE, trail 0x40..0xFE), 0 where the pair is not valid.
// Built once from the codec, so decoding a frame does not open a converter each time.
class GbkPairs {
public:
    GbkPairs() : m_chars(kLeads * kTrails, 0) {
        QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
        if (!decoder.isValid()) return;
        for (int lead = 0; lead < kLeads; ++lead) {
            for (int trail = 0; trail < kTrails; ++trail) {
                const char pair[2] = {char(0x81 + lead), char(0x40 + trail)};
                const QString one = decoder.decode(QByteArrayView(pair, 2));
                decoder.resetState();
                if (one.size() == 1 && one[0] != QChar(0xFFFD))
                    m_chars[size_t(lead * kTrails + trail)] = one[0].unicode();
            }
        }
    }

    // The character of lead and trail byte, or 0.
    char16_t at(uchar lead, uchar trail) const {
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
        return m_chars[size_t((lead - 0x81) * kTrails + (trail - 0x40))];
    }

private:
    static constexpr int kLeads = 0xFE - 0x81 + 1;
    static constexpr int kTrails = 0xFE - 0x40 + 1;
    std::vector<char16_t> m_chars;
};

// ASCII and valid two-byte codes only; false (and `out` unusable) at anything else.
bool decodeCommonGbk(QByteArrayView bytes, QString& out) {
    static const GbkPairs pairs;
    out.resize(bytes.size());
    QChar* dst = out.data();
    const auto* src = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar b = src[i];
        if (b < 0x80) {
            *dst++ = QChar(b);
            ++i;
            continue;
        }
        if (i + 1 >= n) return false;
        const char16_t c = pairs.at(b, src[i + 1]);
        if (!c) return false;
        *dst++ = QChar(c);
        i += 2;
    }
    out.truncate(dst - out.constData());
    return true;
}

} // namespace

QString fromGbk(QByteArrayView bytes) {
    bool plain = true;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) return QString::fromLatin1(bytes.data(), bytes.size());
    QString text;
    if (decodeCommonGbk(bytes, text)) return text;
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
    // A lead byte cut off at the end is dropped by the decoder; show that something was there.
    qsizetype i = 0;
    while (i < bytes.size())
        i += uchar(bytes[i]) >= 0x81 ? 2 : 1;
    if (i > bytes.size()) text.append(QChar(0xFFFD));
    return text;
}

} // namespace kovani
