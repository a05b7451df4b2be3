#include "visitors/VisitorTable.h"

#include <algorithm>

namespace kovani {

VisitorTable::VisitorTable() {
    m_rows.emplace_back();
}

qint16 VisitorTable::findByNumber(QStringView number) const {
    const auto it = m_byNumber.find(number);
    return (it == m_byNumber.end() || it->second.empty()) ? qint16(0) : it->second.front();
}

std::span<const qint16> VisitorTable::rowsWithNumber(QStringView number) const {
    const auto it = m_byNumber.find(number);
    if (it == m_byNumber.end()) return {};
    return it->second;
}

qint16 VisitorTable::findOrAppend(const QString& number) {
    const qint16 found = findByNumber(number);
    return found ? found : append(number);
}

qint16 VisitorTable::append(const QString& number) {
    if (size() < kMaxRows) {
        const auto index = qint16(size());
        m_rows.push_back(m_rows.front());
        m_rows.back().m_number = number;
        indexAdd(number, index);
        return index;
    }
    const auto blanks = rowsWithNumber(QStringView());
    const auto free = std::find_if(blanks.begin(), blanks.end(),
                                   [&](qint16 i) { return m_rows[size_t(i)].connectionState.isEmpty(); });
    if (free == blanks.end()) return 0;
    const qint16 index = *free;
    reset(index);
    setNumber(index, number);
    return index;
}

void VisitorTable::setNumber(int index, const QString& number) {
    if (!holds(index)) return;
    VisitorRow& r = m_rows[size_t(index)];
    if (r.m_number == number) return;
    indexRemove(r.m_number, qint16(index));
    r.m_number = number;
    indexAdd(number, qint16(index));
}

void VisitorTable::reset(int index) {
    if (!holds(index)) return;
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
    std::vector<qint16>& rows = m_byNumber[number];
    // Rows are mostly appended at the end, so look from the back first.
    if (rows.empty() || rows.back() < index) {
        rows.push_back(index);
        return;
    }
    rows.insert(std::lower_bound(rows.begin(), rows.end(), index), index);
}

void VisitorTable::indexRemove(const QString& number, qint16 index) {
    const auto it = m_byNumber.find(number);
    if (it == m_byNumber.end()) return;
    std::vector<qint16>& rows = it->second;
    if (!rows.empty() && rows.back() == index) {
        rows.pop_back();
    } else {
        const auto pos = std::lower_bound(rows.begin(), rows.end(), index);
        if (pos != rows.end() && *pos == index) rows.erase(pos);
    }
    if (rows.empty()) m_byNumber.erase(it);
}

} // namespace kovani
