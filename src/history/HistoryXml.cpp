/*
 * Reads and writes history files in the GB2312 encoding their declaration names. serialize writes
 * the DOM by hand, indenting nested elements with tabs and keeping each message's text inline.
 * Every text and attribute value goes through forEachCharacter, which marks each character as
 * writable in GB2312 or not: writable ones are escaped as XML needs, the rest become numeric
 * character references. parse decodes files that declare a GB code page as GB18030 and rejects any
 * document whose root element is not root.
 */
#include "history/HistoryXml.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <bitset>
#include <memory>

namespace kovani {

namespace {

// Which BMP characters the GB2312 encoder can write, computed once.
const std::bitset<0x10000>& gb2312Characters() {
    // The table covers the 65536 BMP code units; characters beyond it never count as writable.
    static const std::unique_ptr<std::bitset<0x10000>> table = [] {
        auto bits = std::make_unique<std::bitset<0x10000>>();
        QStringEncoder encoder("GB2312", QStringConverter::Flag::Stateless);
        QStringDecoder decoder("GB2312", QStringConverter::Flag::Stateless);
        for (char16_t c = 0; c < 0x80; ++c)
            bits->set(c);
        // Only a round trip counts: the encoder writes look-alikes for some characters, and its error
        // flag stays set once raised.
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            // A lone surrogate is not a character and cannot be encoded on its own.
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const QChar ch{char16_t(c)};
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            const QString back = decoder.decode(bytes);
            if (back.size() == 1 && back[0] == ch) bits->set(c);
        }
        return bits;
    }();
    return *table;
}

bool allowedInXml(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Calls visit(codePoint, plain) for each character: plain characters can be written as they are.
template <typename Visit> void forEachCharacter(const QString& text, Visit visit) {
    const auto& writable = gb2312Characters();
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair becomes one code point above 0xFFFF, which is never plain and so is
        // written as a single reference: U+1F600 as &#x1F600;. An unpaired surrogate falls through
        // to the XML check below and is replaced.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // A character XML cannot carry at all would make the whole file unreadable.
        if (!allowedInXml(c)) c = 0xFFFD;
        const bool plain = c < 0x10000 && writable.test(c);
        visit(c, plain);
    }
}

void appendReference(QString& out, char32_t c) {
    out += QLatin1String("&#x") + QString::number(uint(c), 16).toUpper() + QLatin1Char(';');
}

void appendEscaped(QString& out, const QString& text) {
    forEachCharacter(text, [&](char32_t c, bool plain) {
        if (!plain) return appendReference(out, c);
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        // Tab and newline go as references because a parser's attribute-value normalization would
        // otherwise turn them into spaces.
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += QChar(char16_t(c));
        }
    });
}

void appendCdata(QString& out, const QString& text) {
    // open tracks whether a CDATA section is currently started; previous holds the last two
    // characters written into it.
    bool open = false;
    char16_t previous[2] = {0, 0};
    forEachCharacter(text, [&](char32_t c, bool plain) {
        // References are not recognised inside CDATA, so a non-writable character closes the
        // section and is written outside it. The bracket memory is reset because the reference
        // separates any brackets.
        if (!plain) {
            if (open) out += QLatin1String("]]>");
            open = false;
            appendReference(out, c);
            previous[0] = previous[1] = 0;
            return;
        }
        if (!open) out += QLatin1String("<![CDATA[");
        open = true;
        // "]]>" cannot stand inside a section: close it after the brackets and reopen before ">".
        if (c == '>' && previous[0] == ']' && previous[1] == ']') out += QLatin1String("]]><![CDATA[");
        // With this split, "a]]>b" is written as <![CDATA[a]]]]><![CDATA[>b]]>.
        out += QChar(char16_t(c));
        previous[0] = previous[1];
        previous[1] = char16_t(c);
    });
    if (open) out += QLatin1String("]]>");
    // An empty text still gets an empty section, while a text made only of non-writable characters
    // gets references and no section.
    if (text.isEmpty()) out += QLatin1String("<![CDATA[]]>");
}

// Attributes of a message in their written order; others follow in name order.
const QStringList& attributeOrder() {
    static const QStringList order = {QStringLiteral("label"), QStringLiteral("class"), QStringLiteral("usr"),
                                      QStringLiteral("thetime")};
    return order;
}

void appendNode(QString& out, const QDomNode& node, int depth) {
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        out += QString(depth, QLatin1Char('\t')) + QLatin1Char('<') + element.tagName();
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList names;
        for (int i = 0; i < attributes.count(); ++i)
            names << attributes.item(i).nodeName();
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const qsizetype ia = attributeOrder().indexOf(a), ib = attributeOrder().indexOf(b);
            // Names not in the list rank as 100, after all listed ones, and then sort by name.
            if (ia != ib) return (ia < 0 ? 100 : ia) < (ib < 0 ? 100 : ib);
            return a < b;
        });
        for (const QString& name : names) {
            out += QLatin1Char(' ') + name + QLatin1String("=\"");
            appendEscaped(out, element.attribute(name));
            out += QLatin1Char('"');
        }
        if (!element.hasChildNodes()) {
            out += QLatin1String("/>\n");
            return;
        }
        // Only an element whose first child is an element is laid out over several lines; a
        // message holding a CDATA section stays on one line, as <message
        // ...><![CDATA[hi]]></message>.
        const bool nested = element.firstChild().isElement();
        out += nested ? QLatin1String(">\n") : QLatin1String(">");
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            appendNode(out, child, depth + 1);
        if (nested) out += QString(depth, QLatin1Char('\t'));
        out += QLatin1String("</") + element.tagName() + QLatin1String(">\n");
        return;
    }
    case QDomNode::CDATASectionNode:
    case QDomNode::TextNode: {
        const QString text = node.nodeValue();
        // Whitespace between elements is layout, not content.
        if (node.isText() && !node.isCDATASection() && text.trimmed().isEmpty()) return;
        if (node.isCDATASection())
            appendCdata(out, text);
        else
            appendEscaped(out, text);
        return;
    }
    case QDomNode::CommentNode: {
        // A comment cannot hold references; keep what GB2312 can write.
        QString text;
        forEachCharacter(node.nodeValue(), [&](char32_t c, bool plain) {
            if (plain) text += QChar(char16_t(c));
        });
        out += QString(depth, QLatin1Char('\t')) + QLatin1String("<!--") +
               text.replace(QLatin1String("--"), QLatin1String("- -")) + QLatin1String("-->\n");
        return;
    }
    default:
        return;
    }
}

} // namespace

bool HistoryXml::parse(const QByteArray& bytes, QDomDocument& document) {
    // The files declare gb2312; read them as GB18030, which holds GB2312 and GBK, so a file written
    // by another tool with a wider code page still loads.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first 200 bytes are looked at, read as Latin-1, which is enough to find an ASCII
    // declaration; a declaration beyond that counts as none.
    const QString head = QString::fromLatin1(bytes.left(200));
    const QString encoding = declaration.match(head).captured(1).toLower();
    QDomDocument parsed;
    bool ok;
    if (encoding == QLatin1String("gb2312") || encoding == QLatin1String("gbk") ||
        encoding == QLatin1String("gb18030")) {
        QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
        // The bytes are decoded to a string first, so the encoding named in the text no longer
        // decides how they are read.
        ok = bool(parsed.setContent(QString(decoder.decode(bytes))));
    } else {
        // Any other or missing declaration is left to Qt's own detection on the raw bytes.
        ok = bool(parsed.setContent(bytes));
    }
    if (!ok || parsed.documentElement().tagName() != QLatin1String("root")) return false;
    document = parsed;
    return true;
}

QByteArray HistoryXml::serialize(const QDomDocument& document) {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n");
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling())
        if (node.isElement() || node.isComment()) appendNode(out, node, 0);
    QStringEncoder encoder("GB2312", QStringConverter::Flag::Stateless);
    return encoder.encode(out);
}

} // namespace kovani
