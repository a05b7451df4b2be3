#include "connection/ReadBinding.h"

#include "common/Gbk.h"
#include "visitors/MessageDispatcher.h"
#include "visitors/VisitorTable.h"

namespace kovani {

namespace {

constexpr QChar kNul(u'\0');

// Field 2 of a read that starts with "02", else its last field (the whole read when it has no TAB). The
// same rule serves the decoded text and the raw GBK bytes: a TAB byte is never part of a two-byte character.
template <typename View, typename Char> View readKey(View read) {
    constexpr Char tab(u'\t');
    const qsizetype firstTab = read.indexOf(tab);
    if (firstTab == 2 && read[0] == Char(u'0') && read[1] == Char(u'2')) {
        const qsizetype start = read.indexOf(tab, firstTab + 1);
        if (start >= 0) {
            const qsizetype end = read.indexOf(tab, start + 1);
            return end < 0 ? read.sliced(start + 1) : read.sliced(start + 1, end - start - 1);
        }
    }
    View last = read.sliced(read.lastIndexOf(tab) + 1);
    // A NUL ends a frame, so a read that ends with one (a keep-alive sent right behind a frame) keys by
    // the number before it.
    const qsizetype nul = last.indexOf(Char(u'\0'));
    return nul < 0 ? last : last.first(nul);
}

// The key of a raw read when it is plain ASCII, as visitor numbers are; empty otherwise.
QByteArrayView asciiKey(QByteArrayView bytes) {
    const QByteArrayView key = readKey<QByteArrayView, char>(bytes);
    for (char c : key) {
        if (uchar(c) >= 0x80) return {};
    }
    return key;
}

} // namespace

ReadBinding::ReadBinding(VisitorTable& table, MessageDispatcher& dispatcher)
    : m_table(table), m_dispatcher(dispatcher) {}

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
    const QStringView key = readKey<QStringView, QChar>(text);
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
