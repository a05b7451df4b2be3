#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
            encoder.resetState();
            out.append('?');
        } else {
            out.append(bytes);
        }
    }
    return out;
}

QString fromGbk(QByteArrayView bytes) {
    bool plain = true;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain) return QString::fromLatin1(bytes.data(), bytes.size());
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // A lead byte cut off at the end is dropped by the decoder; show that something was there.
    qsizetype i = 0;
    while (i < bytes.size())
        i += uchar(bytes[i]) >= 0x81 ? 2 : 1;
    if (i > bytes.size()) text.append(QChar(0xFFFD));
    return text;
}

} // namespace kovani
