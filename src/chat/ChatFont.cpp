/*
 * Reads and writes the DialogCss setting, a TAB-separated list of font fields, to and from a
 * ChatFont. toDialogCss writes all seven fields in the same order that applyDialogCss reads them.
 */
#include "chat/ChatFont.h"

#include <QStringList>

namespace kovani {

void ChatFont::applyDialogCss(const QString& dialogCss) {
    if (dialogCss.isEmpty()) return;
    const QStringList f = dialogCss.split(QLatin1Char('\t'));
    const auto flag = [&](int i, bool& target) {
        if (f.size() > i) target = f[i] == QLatin1String("1");
    };
    // A non-empty value always splits into at least one field, so f[0] exists; it may be empty.
    // Flags are true only for "1", and an unparsable size becomes 0.
    name = f[0];
    if (f.size() > 1) size = f[1].toFloat();
    flag(2, bold);
    flag(3, italic);
    flag(4, underline);
    flag(5, strikeOut);
    // An unparsable colour becomes 0.
    if (f.size() > 6) color = f[6].toUInt();
}

QString ChatFont::toDialogCss() const {
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{name,
                       QString::number(size),
                       flag(bold),
                       flag(italic),
                       flag(underline),
                       flag(strikeOut),
                       QString::number(color)}
        .join(QLatin1Char('\t'));
}

} // namespace kovani
