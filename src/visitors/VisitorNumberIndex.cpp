/*
 * Maps visitor numbers to row indexes of a shared row vector with a linear-probing table whose
 * slots hold only 16 hash bits and a row; a candidate counts only after the row itself confirms
 * the number. Rows sharing a number get separate slots, so first and all read the whole probe run
 * from the home slot. Removal shifts later slots back instead of leaving markers, so a free slot
 * (row 0) always ends a run.
 */
#include "visitors/VisitorNumberIndex.h"

#include "visitors/VisitorRow.h"

#include <QHashFunctions>

#include <algorithm>

namespace kovani {

VisitorNumberIndex::VisitorNumberIndex(const std::vector<VisitorRow>& rows)
    : m_rows(rows), m_slots(64), m_seed(QHashSeed::globalSeed()) {}

quint16 VisitorNumberIndex::hashOf(QStringView number) const {
    // Folds the high half of the seeded hash into the low bits, so the 16 bits kept depend on all
    // of it.
    quint64 h = qHash(number, m_seed);
    h ^= h >> 32;
    return quint16(h ^ (h >> 16));
}

bool VisitorNumberIndex::holds(const Slot& slot, quint16 hash, QStringView number) const {
    // The hash test comes first, so most other numbers are rejected without reading their row; the
    // size test keeps the row index inside the vector.
    return slot.hash == hash && size_t(slot.row) < m_rows.size() && m_rows[size_t(slot.row)].hasNumber(number);
}

qint16 VisitorNumberIndex::first(QStringView number) const {
    const quint16 hash = hashOf(number);
    const size_t mask = m_slots.size() - 1;
    qint16 found = 0;
    // Rows of one number may sit anywhere in the run of used slots: look through all of it.
    for (size_t i = hash & mask; m_slots[i].row; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        // Probe order follows insertion, not row order, so the smallest matching row is kept
        // rather than the first one met.
        if ((!found || slot.row < found) && holds(slot, hash, number)) found = slot.row;
    }
    return found;
}

void VisitorNumberIndex::prefetch(QStringView number) const {
    const quint16 hash = hashOf(number);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask; m_slots[i].row; i = (i + 1) & mask) {
        // Matches on hash bits alone so the loop never reads a row; a false match only loads a row
        // that is not needed.
        if (m_slots[i].hash == hash && size_t(m_slots[i].row) < m_rows.size())
        {
            // The row's first two cache lines hold what most frames change.
            const auto* row = reinterpret_cast<const char*>(&m_rows[size_t(m_slots[i].row)]);
            __builtin_prefetch(row);
            __builtin_prefetch(row + 64);
        }
    }
}

VisitorNumberIndex::Rows VisitorNumberIndex::all(QStringView number) const {
    const quint16 hash = hashOf(number);
    const size_t mask = m_slots.size() - 1;
    Rows rows;
    for (size_t i = hash & mask; m_slots[i].row; i = (i + 1) & mask) {
        if (holds(m_slots[i], hash, number)) rows.append(m_slots[i].row);
    }
    // Slots come in probe order, so sorting gives the ascending order callers get.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void VisitorNumberIndex::add(QStringView number, qint16 row) {
    // Grows before the table would pass three quarters: with 64 slots, the 49th add first doubles
    // it to 128. The free slots this leaves are what end every probe loop.
    if ((m_used + 1) * 4 > m_slots.size() * 3) grow();
    place({hashOf(number), row});
    ++m_used;
}

void VisitorNumberIndex::place(Slot slot) {
    const size_t mask = m_slots.size() - 1;
    size_t i = slot.hash & mask;
    while (m_slots[i].row)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

void VisitorNumberIndex::grow() {
    // Doubling keeps the size a power of two for the mask; place works from each slot's stored
    // hash bits, so no number is hashed again.
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.row) place(slot);
    }
}

void VisitorNumberIndex::remove(QStringView number, qint16 row) {
    const quint16 hash = hashOf(number);
    const size_t mask = m_slots.size() - 1;
    size_t hole = hash & mask;
    // The slot is found by row alone; reaching a free slot means the row was not indexed, and
    // nothing changes.
    while (m_slots[hole].row != row) {
        if (!m_slots[hole].row) return;
        hole = (hole + 1) & mask;
    }
    --m_used;
    // Close the gap: move back every later slot of the run whose home is not between the hole and it.
    for (size_t next = (hole + 1) & mask; m_slots[next].row; next = (next + 1) & mask) {
        const size_t home = m_slots[next].hash & mask;
        // A slot stays when its home lies after the hole and at or before it: hole 5, next 7, home
        // 6 stays, since moving it to 5 would put it before its home; with wrap-around, hole 62,
        // next 1, home 63 also stays.
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (stays) continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = Slot{};
}

void VisitorNumberIndex::clear() {
    // Back to the starting 64 free slots.
    m_slots.assign(64, Slot{});
    m_used = 0;
}

} // namespace kovani
