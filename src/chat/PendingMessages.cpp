/*
 * Splits a mailbox field at its NUL characters and drops the text before the first one. Each
 * remaining piece is split at TABs into code, kind, text and time.
 */
#include "chat/PendingMessages.h"

namespace kovani {

QList<PendingEntry> PendingMessages::parse(const QString& field) {
    QList<PendingEntry> entries;
    const QStringList parts = field.split(QChar(u'\0'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList f = parts[i].split(QLatin1Char('\t'));
        PendingEntry entry;
        // value() gives an empty string for a missing field, so a short entry gets empty fields.
        // Fields past the fourth are dropped, and a TAB inside the text cuts it short.
        entry.code = f.value(0);
        entry.kind = f.value(1);
        entry.text = f.value(2);
        entry.time = f.value(3);
        entries.append(entry);
    }
    return entries;
}

} // namespace kovani
