/*
 * Text helpers that work on GBK bytes: percent encoding and decoding, splitting a URL into host
 * and path, regex replacement with "$n" group references, and readable sizes and durations.
 */
#include "common/TextHelpers.h"

#include "common/Gbk.h"

#include <QRegularExpression>

namespace kovani {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The byte written as two hex digits at text[pos], or -1 when they are missing or not hex.
int hexByteAt(const QString& text, qsizetype pos) {
    if (pos < 0 || pos + 1 >= text.size()) return -1;
    const int hi = hexValue(text[pos]);
    const int lo = hexValue(text[pos + 1]);
    return (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
}

} // namespace

QString UrlEncode(QStringView text) {
    const QByteArray bytes = toGbk(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const uchar b = uchar(ch);
        // Only ASCII letters and digits stay as they are; every other GBK byte, space included,
        // becomes %XX. For example, "a b" becomes "a%20b".
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
            out.append(QLatin1Char(char(b)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(kHexDigits[b >> 4]));
            out.append(QLatin1Char(kHexDigits[b & 15]));
        }
    }
    return out;
}

QString UrlDecode(const QString& input) {
    // Text without any '%' is returned unchanged, '+' included.
    if (!input.contains(QLatin1Char('%'))) return input;
    QString text = input;
    text.replace(QLatin1Char('+'), QLatin1String("%20"));

    QString out;
    out.reserve(text.size());
    QByteArray pending; // GBK bytes waiting to be turned into characters
    // Decoded bytes are collected and converted together, so a two-byte character written as
    // separate escapes joins back into one character.
    auto flush = [&] {
        if (!pending.isEmpty()) {
            out.append(fromGbk(pending));
            pending.clear();
        }
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('%')) {
            flush();
            out.append(text[i]);
            ++i;
            continue;
        }
        const int value = hexByteAt(text, i + 1);
        if (value < 0) { // a "%" without two hex digits stays as it is
            flush();
            out.append(text[i]);
            ++i;
        } else if (value <= 0x7F) {
            pending.append(char(value));
            i += 3;
        } else {
            // A byte above 0x7F is taken as a GBK lead byte, and it is decoded only together with
            // the escape right after it.
            const int trail = hexByteAt(text, i + 4);
            if (trail < 0) { // a lead byte with no trail escape behind it
                flush();
                out.append(QChar(0xFFFD));
                i += 3;
            } else {
                pending.append(char(value));
                pending.append(char(trail));
                i += 6;
            }
        }
    }
    flush();
    // Fullwidth ampersands in the decoded text become plain '&'.
    out.replace(QChar(0xFF06), QLatin1Char('&'));
    return out;
}

UrlParts SplitUrl(const QString& url) {
    UrlParts parts;
    const qsizetype slash = url.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        parts.host = url;
        return parts;
    }
    const QString rest = url.mid(slash + 2);
    const qsizetype pathStart = rest.indexOf(QLatin1Char('/'));
    if (pathStart < 0) {
        parts.host = rest;
        // A URL with no path gets "/".
        parts.path = QStringLiteral("/");
    } else {
        parts.host = rest.left(pathStart);
        parts.path = rest.mid(pathStart);
    }
    return parts;
}

QString RegexReplace(const QString& pattern, const QString& replacement, const QString& source) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    // An invalid pattern leaves the source unchanged.
    if (!re.isValid()) return source;
    // QRegularExpression names groups "\\1".."\\9" in replacements; the callers write "$1".."$9".
    QString qtReplacement;
    qtReplacement.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('$') && i + 1 < replacement.size() && replacement[i + 1] >= QLatin1Char('1') &&
            replacement[i + 1] <= QLatin1Char('9')) {
            qtReplacement.append(QLatin1Char('\\'));
            qtReplacement.append(replacement[++i]);
        } else if (c == QLatin1Char('$') && i + 1 < replacement.size() &&
                   replacement[i + 1] == QLatin1Char('$')) {
            qtReplacement.append(QLatin1Char('$'));
            ++i;
        } else {
            qtReplacement.append(c);
        }
    }
    QString result = source;
    return result.replace(re, qtReplacement);
}

QString FormatSize(double bytes) {
    // Values below 1024 are shown as whole bytes, and negative values as 0B.
    if (bytes < 1024) return QString::number(qint64(bytes < 0 ? 0 : bytes)) + QLatin1String("B");
    static const char* const units[] = {"KB", "MB", "GB"};
    double value = bytes / 1024;
    for (const char* unit : units) {
        if (value < 1024) {
            // The value is rounded to two decimals, then trailing zeros and a bare point are
            // removed, so 1536 bytes gives "1.5KB" and 2048 gives "2KB".
            const double rounded = qRound64(value * 100) / 100.0;
            return QString::number(rounded, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) +
                   QLatin1String(unit);
        }
        value /= 1024;
    }
    // Sizes of 1024 GB and more give an empty string.
    return {};
}

QString FormatTime(qint32 seconds) {
    // A day or more shows as a placeholder; negative values show as 00:00:00, and 3725 gives
    // 01:02:05.
    if (seconds >= 86400) return QStringLiteral("--:--:--");
    if (seconds < 0) seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kovani
