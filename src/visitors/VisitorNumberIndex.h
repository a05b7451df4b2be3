// Finds visitor rows by number without scanning the table: open addressing over 4-byte (hash bits, row)
// slots, each candidate checked against the row's own number. The slots of 10,000 visitors take 64 KB, so
// on a busy site they stay in the cache and a lookup touches one row.
#pragma once
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

namespace kovani {

struct VisitorRow;

class VisitorNumberIndex {
public:
    using Rows = QVarLengthArray<qint16, 4>;

    explicit VisitorNumberIndex(const std::vector<VisitorRow>& rows);

    // The lowest row holding `number`, or 0.
    qint16 first(QStringView number) const;
    // Every row holding `number`, ascending.
    Rows all(QStringView number) const;
    // Starts loading the rows that may hold `number` into the cache.
    void prefetch(QStringView number) const;
    // `row` must already hold `number`; each row is in the index at most once.
    void add(QStringView number, qint16 row);
    void remove(QStringView number, qint16 row);
    void clear();

private:
    // The low 16 bits of the number's hash: they hold the slot's home (the table has at most 65,536 slots)
    // and filter out most other numbers before their row is read.
    struct Slot {
        quint16 hash = 0;
        qint16 row = 0; // 0: free
    };
    quint16 hashOf(QStringView number) const;
    bool holds(const Slot& slot, quint16 hash, QStringView number) const;
    void grow();
    void place(Slot slot);

    const std::vector<VisitorRow>& m_rows;
    std::vector<Slot> m_slots; // a power of two, at most three quarters used
    size_t m_used = 0;
    size_t m_seed;
};

} // namespace kovani
