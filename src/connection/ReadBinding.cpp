#include "connection/ReadBinding.h"

#include "common/Gbk.h"
#include "visitors/MessageDispatcher.h"
#include "visitors/VisitorTable.h"

namespace kovani {

namespace {

constexpr QChar kTab(u'\t');
constexpr QChar kNul(u'\0');

// Field 2 of a read that starts with "02", else its last field (the whole read when it has no TAB).
QStringView readKey(QStringView text) {
    const qsizetype firstTab = text.indexOf(kTab);
    if (firstTab == 2 && text.startsWith(u"02")) {
        const qsizetype start = text.indexOf(kTab, firstTab + 1);
        if (start >= 0) {
            const qsizetype end = text.indexOf(kTab, start + 1);
            return text.mid(start + 1, end < 0 ? -1 : end - start - 1);
        }
    }
    QStringView last = text.mid(text.lastIndexOf(kTab) + 1);
    // A NUL ends a frame, so a read that ends with one (a keep-alive sent right behind a frame) keys by
    // the number before it.
    const qsizetype nul = last.indexOf(kNul);
    return nul < 0 ? last : last.left(nul);
}

} // namespace

ReadBinding::ReadBinding(VisitorTable& table, MessageDispatcher& dispatcher)
    : m_table(table), m_dispatcher(dispatcher) {}

void ReadBinding::relayRead(QByteArrayView bytes) {
    bindRead(fromGbk(bytes));
}

void ReadBinding::bindRead(QStringView text) {
    const QStringView key = readKey(text);
    qint16 row = m_table.findByNumber(key);
    if (!row) row = m_table.append(key.toString());
    if (!row) return; // the table is full: the read is dropped

    // Pieces are cut from the read itself, so a row reset or a cut table during dispatch cannot disturb them.
    qsizetype start = 0;
    for (;;) {
        const qsizetype nul = text.indexOf(kNul, start);
        if (nul < 0) break;
        m_dispatcher.CheckData(row, text.mid(start, nul - start));
        start = nul + 1;
    }
    m_dispatcher.CheckData(row, text.mid(start));
}

void ReadBinding::directRead(qint16 row, QByteArrayView bytes) {
    directRead(row, fromGbk(bytes));
}

void ReadBinding::directRead(qint16 row, QStringView text) {
    if (!text.contains(kNul)) {
        m_dispatcher.CheckData(row, text);
        return;
    }
    QString frame = text.toString();
    frame.remove(kNul);
    m_dispatcher.CheckData(row, frame);
}

} // namespace kovani
