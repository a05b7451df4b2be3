// The visitor table: row 0 is the blank template, rows 1.. are visitors, found by number through an index.
#pragma once
#include "visitors/VisitorNumberIndex.h"
#include "visitors/VisitorRow.h"

#include <QStringView>

#include <array>
#include <vector>

namespace kovani {

class VisitorTable {
public:
    // Row indexes are 16-bit, so the table holds rows 0..32767.
    static constexpr int kMaxRows = 32768;

    VisitorTable();
    VisitorTable(const VisitorTable&) = delete;
    VisitorTable& operator=(const VisitorTable&) = delete;

    int size() const { return int(m_rows.size()); }
    qint16 lastIndex() const { return qint16(m_rows.size() - 1); }
    bool holds(int index) const { return index >= 1 && index < size(); }

    // Rows 1..last; nullptr for row 0 and for indexes the table does not hold. The pointer is valid only
    // until the table next grows, so callers fetch it again after anything that may let events run.
    VisitorRow* row(int index) { return holds(index) ? &m_rows[size_t(index)] : nullptr; }
    const VisitorRow* row(int index) const { return holds(index) ? &m_rows[size_t(index)] : nullptr; }
    const VisitorRow& blankRow() const { return m_rows.front(); }

    // The first row from index 1 whose number equals `number` exactly; 0 when there is none.
    qint16 findByNumber(QStringView number) const;
    // Starts loading the rows of this number into the cache; finds nothing.
    void prefetchRow(QStringView number) const { m_byNumber.prefetch(number); }
    using Rows = VisitorNumberIndex::Rows;
    // Every row from index 1 with this number, in index order.
    Rows rowsWithNumber(QStringView number) const;

    // The row for `number`: the first that has it, else a new row carrying it; 0 when the table is full.
    qint16 findOrAppend(const QString& number);
    // A new blank row with this number at the end. A full table reuses a row that holds neither a number
    // nor a connection state, so a long-running client keeps taking new visitors: the row blanked last, whose
    // memory is still in the cache, else the first such row; 0 when none is free.
    qint16 append(const QString& number);

    void setNumber(int index, const QString& number);
    // Makes the row as blank as row 0.
    void reset(int index);
    // Grows with blank rows or cuts rows off the end so that the last index becomes `lastIndex` (>= 0).
    void resize(int lastIndex);
    // Back to row 0 only.
    void clear();

private:
    void blank(int index);
    void indexAdd(const QString& number, qint16 index);
    void indexRemove(const QString& number, qint16 index);
    // The first row without number at or after `from` (>= 1), or 0.
    qint16 nextBlank(int from) const;

    std::vector<VisitorRow> m_rows;
    VisitorNumberIndex m_byNumber{m_rows}; // rows with a number; empty numbers are in m_blank
    // One bit per row whose number is empty: after departures most rows of a long-running client are.
    std::array<quint64, kMaxRows / 64> m_blank{};
    // Rows blanked last, the latest at the back; checked again before reuse.
    std::vector<qint16> m_recentlyBlanked;
    static constexpr size_t kRecentlyBlanked = 32;
};

} // namespace kovani
