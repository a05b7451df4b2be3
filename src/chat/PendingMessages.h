// The entries of a visitor row's mailbox: each a NUL followed by TAB-separated fields.
#pragma once
#include <QString>
#include <QStringList>

namespace kovani {

struct PendingEntry {
    QString code; // "10" reloads the details; anything else is a line
    QString kind; // "1" a notice; anything else a line of the visitor
    QString text; // HTML
    QString time; // empty: now
};

class PendingMessages {
public:
    // The entries of the field, in order; the text before the first NUL is not an entry.
    static QList<PendingEntry> parse(const QString& field);
};

} // namespace kovani
