/*
 * Converts text between Qt strings and the GBK bytes used on the sockets. It also strips frame
 * fields of TAB, NUL and line breaks and joins them with TAB, and appends the visitor number to
 * frames for relaying. The percent coding works on GBK bytes through toGbk and fromGbk, so
 * non-ASCII text round-trips as its GBK bytes.
 */
#include "WireText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kovani::service {

QByteArray toGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

QString cleanField(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Such characters are dropped, not replaced, so "a\tb" becomes "ab".
        if (c == u'\t' || c == QChar(0) || c == u'\r' || c == u'\n') continue;
        out.append(c);
    }
    return out;
}

QString joinFrame(const QStringList& fields) {
    QStringList cleaned;
    cleaned.reserve(fields.size());
    for (const QString& f : fields) cleaned.append(cleanField(f));
    return cleaned.join(u'\t');
}

QString relayForm(const QString& visitor, const QString& frame) {
    // With visitor "17", "03\tx" becomes "03\tx\t17". An online frame "02\t…", or an empty
    // visitor, leaves the frame unchanged.
    if (visitor.isEmpty() || frame.startsWith(u"02\t")) return frame;
    return frame + u'\t' + visitor;
}

QString percentEncodeGbk(const QString& text) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // "a b" becomes "a%20b", and each non-ASCII character yields one %XX per GBK byte.
    for (unsigned char b : toGbk(text)) {
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) {
            out.append(QChar(b));
        } else {
            out.append(u'%');
            out.append(QChar(hex[b >> 4]));
            out.append(QChar(hex[b & 15]));
        }
    }
    return out;
}

QString percentDecodeGbk(const QString& text) {
    auto hexValue = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    };
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test i + 2 < size requires both hex digits to be present, so a trailing "%4" or
        // "%zz" is kept as literal text.
        if (text[i] == u'%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            bytes.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            // Unescaped characters are re-encoded to GBK so they join the decoded bytes before a
            // single GBK decode at the end.
            bytes.append(toGbk(QString(text[i])));
        }
    }
    return fromGbk(bytes);
}

} // namespace kovani::service
