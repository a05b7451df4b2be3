/*
 * Loads the search-engine rules from an XML document once, when they are first needed, and decodes
 * the keyword a referrer carries. ensureLoaded chooses the file and hands its bytes to loadFrom,
 * which turns each "search" element under "root" into a rule. decodeKeyword first tries the
 * percent-escaped bytes as UTF-8, else falls back to UrlDecode.
 */
#include "visitors/SearchRules.h"

#include "common/TextHelpers.h"

#include <QDomDocument>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace kovani {

namespace {

// The value of one hex digit in either case, or -1 for any other character.
int hexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bytes written by the percent escapes, when every character outside them is ASCII.
bool percentBytes(const QString& text, QByteArray& out) {
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Any non-ASCII character gives up at once and leaves `out` partly filled; decodeKeyword
        // then uses UrlDecode.
        if (c >= 0x80) return false;
        // A "%" is decoded only when two hex digits follow it, so a trailing "%4" is copied as it
        // stands; "a%E4+b" gives the bytes 'a', 0xE4, ' ', 'b'.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1].unicode()) >= 0 &&
            hexValue(text[i + 2].unicode()) >= 0) {
            out.append(char(hexValue(text[i + 1].unicode()) * 16 + hexValue(text[i + 2].unicode())));
            i += 2;
        } else {
            out.append(c == '+' ? ' ' : char(c));
        }
    }
    return true;
}

} // namespace

SearchRules::SearchRules(const QString& path, const QString& fallback) : m_path(path), m_fallback(fallback) {}

bool SearchRules::ensureLoaded() {
    // m_tried makes the first outcome final: after a failed load, later calls return false without
    // reading again.
    if (m_tried) return m_loaded;
    m_tried = true;
    // The fallback is read only when the main file is missing and a fallback was given.
    const QString path = (!QFile::exists(m_path) && !m_fallback.isEmpty()) ? m_fallback : m_path;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) m_loaded = loadFrom(file.readAll());
    return m_loaded;
}

bool SearchRules::loadFrom(const QByteArray& document) {
    // Cleared first, so a document that fails to parse leaves no rules behind.
    m_rules.clear();
    QDomDocument doc;
    if (!doc.setContent(document)) return false;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("root")) return false;
    for (QDomElement e = root.firstChildElement(QStringLiteral("search")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("search"))) {
        m_rules.append(Rule{e.attribute(QStringLiteral("label")), e.attribute(QStringLiteral("domain")),
                            e.attribute(QStringLiteral("keyname")).split(QLatin1Char(','))});
    }
    return true;
}

QString SearchRules::decodeKeyword(const QString& encoded) {
    if (!encoded.contains(QLatin1Char('%'))) return UrlDecode(encoded);
    QByteArray bytes;
    if (percentBytes(encoded, bytes)) {
        // Bytes that are all ASCII skip the UTF-8 attempt and go to UrlDecode.
        const bool multiByte =
            std::any_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) >= 0x80; });
        if (multiByte) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            QString text = utf8.decode(bytes);
            // Only a decode without errors is kept; full-width ampersands U+FF06 become plain '&'.
            if (!utf8.hasError()) return text.replace(QChar(0xFF06), QLatin1Char('&'));
        }
    }
    return UrlDecode(encoded);
}

} // namespace kovani
