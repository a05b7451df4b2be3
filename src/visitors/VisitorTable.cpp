#include "visitors/VisitorTable.h"

#include <algorithm>

namespace kovani {

VisitorTable::VisitorTable() {
    m_rows.emplace_back();
}

qint16 VisitorTable::findByNumber(QStringView number) const {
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
        m_rows.push_back(m_rows.front());
        m_rows.back().setNumber(number);
        indexAdd(number, index);
        return index;
    }
    qint16 index = nextBlank(1);
    while (index && !m_rows[size_t(index)].connectionState.isEmpty())
        index = nextBlank(index + 1);
    if (!index) return 0;
    reset(index);
    setNumber(index, number);
    return index;
}

void VisitorTable::setNumber(int index, const QString& number) {
    if (!holds(index)) return;
    VisitorRow& r = m_rows[size_t(index)];
    if (r.m_number == number) return;
    indexRemove(r.m_number, qint16(index));
    r.setNumber(number);
    indexAdd(number, qint16(index));
}

void VisitorTable::reset(int index) {
    if (!holds(index)) return;
    m_rows[size_t(index)].prefetchTexts();
    setNumber(index, m_rows.front().m_number);
    m_rows[size_t(index)] = m_rows.front();
}

void VisitorTable::resize(int newLast) {
    newLast = std::clamp(newLast, 0, kMaxRows - 1);
    while (lastIndex() > newLast) {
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
