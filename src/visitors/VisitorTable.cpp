/*
 * Keeps visitor rows in a vector whose row 0 is a template copied into new rows. Every row from 1
 * on is indexed either in the number index or, when its number is empty, in a bitmap of blank
 * rows. Number changes pass through setNumber, indexAdd and indexRemove so both stay exact. At the
 * size limit, append reuses blank rows, trying recently reset ones first.
 */
#include "visitors/VisitorTable.h"

#include <algorithm>

namespace kovani {

VisitorTable::VisitorTable() {
    // Row 0 is never indexed, so lookups never return it and 0 can mean none.
    m_rows.emplace_back();
    m_recentlyBlanked.reserve(kRecentlyBlanked);
}

qint16 VisitorTable::findByNumber(QStringView number) const {
    // An empty number is found through the blank bitmap instead of the hash index.
    if (number.isEmpty()) return nextBlank(1);
    return m_byNumber.first(number);
}

VisitorTable::Rows VisitorTable::rowsWithNumber(QStringView number) const {
    if (!number.isEmpty()) return m_byNumber.all(number);
    Rows rows;
    for (qint16 i = nextBlank(1); i; i = nextBlank(i + 1))
        rows.append(i);
    return rows;
}

qint16 VisitorTable::nextBlank(int from) const {
    if (from < 1 || from >= size()) return 0;
    size_t word = size_t(from) / 64;
    // The mask drops rows before from: from = 70 reads word 1 with bits 0..5 cleared, so the
    // search starts at row 70.
    quint64 bits = m_blank[word] & (~quint64(0) << (from % 64));
    const size_t words = (size_t(size()) + 63) / 64;
    while (!bits) {
        if (++word >= words) return 0;
        bits = m_blank[word];
    }
    const int index = int(word * 64) + qCountTrailingZeroBits(bits);
    return index < size() ? qint16(index) : qint16(0);
}

qint16 VisitorTable::findOrAppend(const QString& number) {
    const qint16 found = findByNumber(number);
    return found ? found : append(number);
}

qint16 VisitorTable::append(const QString& number) {
    if (size() < kMaxRows) {
        const auto index = qint16(size());
        // The copy of the template starts blank; it is indexed directly, since it has no earlier
        // number to remove from the index.
        m_rows.push_back(m_rows.front());
        m_rows.back().setNumber(number);
        indexAdd(number, index);
        return index;
    }
    const auto reusable = [this](qint16 i) {
        return holds(i) && m_rows[size_t(i)].number().isEmpty() && m_rows[size_t(i)].connectionState.isEmpty();
    };
    qint16 index = 0;
    // Each entry checked is popped whether or not it is used, so entries that no longer qualify
    // drop out; each is rechecked because the row may since have gained a number or been cut off.
    while (!index && !m_recentlyBlanked.empty()) {
        if (reusable(m_recentlyBlanked.back())) index = m_recentlyBlanked.back();
        m_recentlyBlanked.pop_back();
    }
    if (!index) index = nextBlank(1);
    while (index && !reusable(index))
        index = nextBlank(index + 1);
    if (!index) return 0;
    // Blanking before numbering leaves nothing of the previous visitor in the reused row.
    blank(index);
    setNumber(index, number);
    return index;
}

void VisitorTable::setNumber(int index, const QString& number) {
    if (!holds(index)) return;
    VisitorRow& r = m_rows[size_t(index)];
    // An equal number leaves the index untouched; otherwise the row is removed under its old
    // number first, because the index finds the slot by that number's hash.
    if (r.m_number == number) return;
    indexRemove(r.m_number, qint16(index));
    r.setNumber(number);
    indexAdd(number, qint16(index));
}

void VisitorTable::reset(int index) {
    if (!holds(index)) return;
    blank(index);
    // Only the last 32 are kept; the oldest, at the front, is dropped.
    if (m_recentlyBlanked.size() == kRecentlyBlanked) m_recentlyBlanked.erase(m_recentlyBlanked.begin());
    m_recentlyBlanked.push_back(qint16(index));
}

void VisitorTable::blank(int index) {
    VisitorRow& r = m_rows[size_t(index)];
    r.prefetchTexts();
    // The number is cleared first, moving the row into the blank bitmap before its texts are
    // emptied.
    setNumber(index, QString());
    r.blankKeepingBuffers();
}

void VisitorTable::resize(int newLast) {
    newLast = std::clamp(newLast, 0, kMaxRows - 1);
    while (lastIndex() > newLast) {
        // Unindexed before the pop, so neither index keeps a row past the end.
        indexRemove(m_rows.back().m_number, lastIndex());
        m_rows.pop_back();
    }
    while (lastIndex() < newLast) {
        m_rows.push_back(m_rows.front());
        indexAdd(m_rows.back().m_number, lastIndex());
    }
}

void VisitorTable::clear() {
    resize(0);
}

void VisitorTable::indexAdd(const QString& number, qint16 index) {
    if (number.isEmpty()) {
        // Row 70 sets bit 6 of word 1.
        m_blank[size_t(index) / 64] |= quint64(1) << (index % 64);
        return;
    }
    m_byNumber.add(number, index);
}

void VisitorTable::indexRemove(const QString& number, qint16 index) {
    if (number.isEmpty()) {
        m_blank[size_t(index) / 64] &= ~(quint64(1) << (index % 64));
        return;
    }
    m_byNumber.remove(number, index);
}

} // namespace kovani
