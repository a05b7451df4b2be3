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

namespace {
// The key of a raw read when it is plain ASCII, as visitor numbers are (a TAB byte is never part of a
// two-byte GBK character); empty otherwise.
QByteArrayView asciiKey(QByteArrayView bytes) {
    qsizetype start;
    qsizetype end = bytes.size();
    if (bytes.startsWith("02\t") && (start = bytes.indexOf('\t', 3)) >= 0) {
        ++start;
        const qsizetype tab = bytes.indexOf('\t', start);
        if (tab >= 0) end = tab;
    } else {
        start = bytes.lastIndexOf('\t') + 1;
    }
    QByteArrayView key = bytes.sliced(start, end - start);
    const qsizetype nul = key.indexOf('\0');
    if (nul >= 0) key = key.first(nul);
    for (char c : key) {
        if (uchar(c) >= 0x80) return {};
    }
    return key;
}
} // namespace

void ReadBinding::relayRead(QByteArrayView bytes) {
    // Ask for the visitor's row while the read is decoded: on a busy site it is rarely in the cache.
    const QByteArrayView key = asciiKey(bytes);
    if (!key.isEmpty() && key.size() <= 32) {
        char16_t wide[32];
        std::copy(key.begin(), key.end(), wide);
        m_table.prefetchRow(QStringView(wide, key.size()));
    }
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
