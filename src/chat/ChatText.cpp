/*
 * Builds the HTML of an outgoing chat message. styleDescription turns the ways a font differs from
 * the window's own font into inline CSS, using ColorToHex for the colour. styled wraps the text in
 * a span with that CSS, turns emoticon codes into pictures on the web host and turns line breaks
 * into "<br />". trimBlanks removes the spaces around the typed text.
 */
#include "chat/ChatText.h"

#include "common/TextHelpers.h"

namespace kovani {

QString ChatText::ColorToHex(quint32 value) {
    QString hex = QString::number(value, 16).toUpper();
    while (hex.size() < 6)
        hex.prepend(QLatin1Char('0'));
    // The value keeps red in its lowest byte, so the last two digits come first: 0x0000FF pads to
    // "0000FF" and gives "FF0000". Digits above the sixth are ignored.
    return hex.right(2) + hex.mid(hex.size() - 4, 2) + hex.mid(hex.size() - 6, 2);
}

QString ChatText::styleDescription(const ChatFont& font, const ChatFont& ownFont) {
    QString s;
    if (font.name != ownFont.name) s += QStringLiteral("font-family:'") + font.name + QStringLiteral("';");
    if (font.size != ownFont.size) {
        // Points become pixels at 4/3, and the line height is two pixels more. Both are truncated:
        // 9pt gives 12px with a line height of 14px, and 10pt gives 13.33, written as 13px and
        // 15px.
        const double px = double(font.size) / 3 * 4;
        s += QStringLiteral("line-height:%1px;font-size:%2px;").arg(qint64(px + 2)).arg(qint64(px));
    }
    if (font.bold) s += QStringLiteral("font-weight:bold;");
    if (font.italic) s += QStringLiteral("font-style:italic;");
    QString decoration;
    if (font.strikeOut) decoration += QStringLiteral("line-through ");
    if (font.underline) decoration += QStringLiteral("underline ");
    // Dropping the last blank leaves "line-through underline" when both are set, and a single word
    // when only one is set.
    if (decoration.endsWith(QLatin1Char(' '))) decoration.chop(1);
    if (!decoration.isEmpty()) s += QStringLiteral("text-decoration:") + decoration + QLatin1Char(';');
    // A colour of 0 adds no colour rule, so black text is styled only by the page.
    if (font.color != 0) s += QStringLiteral("color:#") + ColorToHex(font.color) + QLatin1Char(';');
    // The last ";" is removed so that the caller gets declarations with no trailing separator.
    if (s.endsWith(QLatin1Char(';'))) s.chop(1);
    return s;
}

QString ChatText::styled(const QString& text, const ChatFont& font, const ChatFont& ownFont,
                         const QString& url) {
    QString out = text;
    const QString style = styleDescription(font, ownFont);
    if (!style.isEmpty())
        out = QStringLiteral("<span style=\"") + style + QStringLiteral("\">") + out +
              QStringLiteral("</span>");
    // The web base address is literal text in the replacement, not a pattern of it.
    QString base = url;
    base.replace(QLatin1Char('$'), QLatin1String("$$"));
    // The span is added first, so codes inside it are replaced as well. "[:smile1]" becomes "<img
    // src=" + base + "images/smiley/smile1.gif>", and a code holding anything other than ASCII
    // letters or digits stays as typed.
    out = RegexReplace(QStringLiteral("\\[:([a-zA-Z0-9]+)\\]"),
                       QStringLiteral("<img src=") + base + QStringLiteral("images/smiley/$1.gif>"), out);
    // The compose box ends its lines with LF alone; both forms are line breaks of the message.
    out.replace(QLatin1String("\r\n"), QLatin1String("<br />"));
    // "\r\n" is replaced before lone "\n", so a CR LF pair gives one break and leaves no stray CR.
    out.replace(QLatin1Char('\n'), QLatin1String("<br />"));
    return out;
}

// Only U+0020 is removed; tabs and line breaks at the ends stay. An empty text or one made only of
// spaces gives an empty string.
QString ChatText::trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace kovani
