// Finds visitor rows by number without scanning the table: open addressing over (hash, row) pairs, each
// candidate checked against the row's own number, so the lookup touches one small array and one row.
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
    struct Slot {
        quint32 hash = 0;
        qint16 row = 0; // 0: free
    };
    quint32 hashOf(QStringView number) const;
    bool holds(const Slot& slot, quint32 hash, QStringView number) const;
    void grow();
    void place(Slot slot);

    const std::vector<VisitorRow>& m_rows;
    std::vector<Slot> m_slots; // a power of two, at most half used
    size_t m_used = 0;
    size_t m_seed;
};

} // namespace kovani
