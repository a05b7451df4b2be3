/*
 * A flat list model of visitor entries, sorted by collated display text, then by a hash of the
 * key, then by the key itself. Entries sit in blocks that split once they pass 2*kBlockSize.
 * m_rowTree is a Fenwick tree of block sizes that maps rows to blocks and back. Each display text
 * is interned once and given an integer rank in collation order, so sorting compares ranks rather
 * than collator keys. Keys are unique; m_keys maps each key to its text record, and every reset
 * adds the header entry again.
 */
#include "visitors/VisitorListModel.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace kovani {

const QString VisitorListModel::kHeaderKey = QStringLiteral("Kefu");
const QString VisitorListModel::kHeaderText = QStringLiteral("网站访客列表");

namespace {
// Distance between neighbouring ranks after a renumbering: room for many texts in between.
constexpr quint64 kRankSpacing = quint64(1) << 32;
} // namespace

VisitorListModel::VisitorListModel(QObject* parent) : QAbstractListModel(parent) {
    reset();
}

VisitorListModel::~VisitorListModel() = default;

int VisitorListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: no item has children.
    return parent.isValid() ? 0 : m_count;
}

QVariant VisitorListModel::data(const QModelIndex& index, int role) const {
    const Entry* e = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!e) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return e->text->text;
    case KeyRole:
        return e->key;
    case ImageRole:
        return e->image;
    case SelectedImageRole:
        return e->selectedImage;
    default:
        return {};
    }
}

QHash<int, QByteArray> VisitorListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KeyRole, "key");
    names.insert(ImageRole, "image");
    names.insert(SelectedImageRole, "selectedImage");
    return names;
}

void VisitorListModel::reset() {
    beginResetModel();
    m_blocks.clear();
    m_rowTree.clear();
    m_count = 0;
    m_keys.clear();
    m_texts.clear();
    m_byRank.clear();
    endResetModel();
    // Re-added after every reset, so a new or reset model starts with one row.
    add(kHeaderKey, kHeaderText, kHeaderImage, kHeaderImage);
}

VisitorListModel::Text* VisitorListModel::internText(const QString& text) {
    // A known text only counts one more use; entries that show the same text share one record.
    if (Text* known = m_texts.value(text)) {
        ++known->uses;
        return known;
    }
    // Only a new text costs a collator sort key.
    QCollatorSortKey sortKey = m_collator.sortKey(text);
    // Texts that collate equal still get distinct ranks, ordered by their characters.
    const auto at = std::partition_point(m_byRank.begin(), m_byRank.end(), [&](const std::unique_ptr<Text>& t) {
        const int order = t->sortKey.compare(sortKey);
        return order < 0 || (order == 0 && t->text < text);
    });
    const quint64 below = at == m_byRank.begin() ? 0 : (*(at - 1))->rank;
    const quint64 above = at == m_byRank.end() ? std::numeric_limits<quint64>::max() : (*at)->rank;
    // The new rank is the midpoint of its neighbours. Between 2^32 and 2^33 it is 3·2^31, and into
    // an empty list it is max/2.
    auto record = std::make_unique<Text>(Text{text, std::move(sortKey), below + (above - below) / 2, 1});
    Text* added = record.get();
    m_byRank.insert(at, std::move(record));
    // A gap below 2 makes the midpoint equal `below`, e.g. 5 and 6 give 5, so every rank is spaced
    // out again.
    if (above - below < 2) renumberTexts();
    m_texts.insert(text, added);
    return added;
}

void VisitorListModel::renumberTexts() {
    quint64 rank = 0;
    // Ranks become 2^32, 2·2^32, … in collation order; entries hold Text pointers, so they need no
    // update.
    for (const std::unique_ptr<Text>& t : m_byRank)
        t->rank = rank += kRankSpacing;
}

void VisitorListModel::releaseText(Text* text) {
    if (--text->uses > 0) return;
    m_texts.remove(text->text);
    // The record is found by rank and erased only when the pointer matches.
    const auto at = std::partition_point(m_byRank.begin(), m_byRank.end(),
                                         [&](const std::unique_ptr<Text>& t) { return t->rank < text->rank; });
    if (at != m_byRank.end() && at->get() == text) m_byRank.erase(at);
}

quint64 VisitorListModel::tieOf(const QString& key) {
    // Seed 0 fixes the tie order instead of tying it to the process-wide hash seed.
    return quint64(qHash(key, size_t(0)));
}

VisitorListModel::Position VisitorListModel::positionOf(const Text* text, quint64 tie, const QString& key) const {
    // Whether an entry of (entryText, entryTie) is before the wanted one; `entryKey` only on a tie.
    const auto before = [&](const Text* entryText, quint64 entryTie, auto entryKey) {
        // Rank first, then tie; the key is fetched only when both are equal, which spares building
        // a string on most comparisons.
        if (entryText->rank != text->rank) return entryText->rank < text->rank;
        if (entryTie != tie) return entryTie < tie;
        return entryKey() < key;
    };
    // The first block whose last entry is not before the wanted one.
    const auto block = std::partition_point(m_blocks.begin(), m_blocks.end(), [&](const Block& b) {
        return before(b.lastText, b.lastTie, [&] { return b.entries.back().key; });
    });
    // When no block ends at or after the wanted entry, the position is the end of the last block
    // at row m_count; an empty model gives {0, 0, 0}.
    if (block == m_blocks.end()) {
        if (m_blocks.empty()) return {0, 0, 0};
        return {m_blocks.size() - 1, m_blocks.back().entries.size(), m_count};
    }
    // Load the whole block at once: the search below would otherwise wait for each line in turn.
    const auto* bytes = reinterpret_cast<const char*>(block->entries.data());
    // One prefetch per 64-byte cache line; it is a hint only and does not change the result.
    for (size_t i = 0; i < block->entries.size() * sizeof(Entry); i += 64)
        __builtin_prefetch(bytes + i);
    const int row = rowsBefore(size_t(block - m_blocks.begin()));
    const auto at = std::partition_point(block->entries.begin(), block->entries.end(), [&](const Entry& e) {
        return before(e.text, e.tie, [&] { return e.key; });
    });
    const auto offset = size_t(at - block->entries.begin());
    return {size_t(block - m_blocks.begin()), offset, row + int(offset)};
}

const VisitorListModel::Entry* VisitorListModel::entryAt(int row) const {
    if (row < 0 || row >= m_count) return nullptr;
    // Descend the tree to the last block whose preceding rows are at most `row`.
    size_t at = 0;
    // Finds the most blocks whose combined size is at most row. With sizes 3 and 4 the tree is [0,
    // 3, 7]: for row 5, step 2 sees 7 (too big), step 1 takes 3, and it ends at block 1 with
    // offset 2.
    for (size_t step = std::bit_floor(m_rowTree.size()); step; step /= 2) {
        if (at + step < m_rowTree.size() && m_rowTree[at + step] <= row) {
            at += step;
            row -= m_rowTree[at];
        }
    }
    if (at >= m_blocks.size() || row >= int(m_blocks[at].entries.size())) return nullptr;
    return &m_blocks[at].entries[size_t(row)];
}

int VisitorListModel::rowsBefore(size_t block) const {
    int rows = 0;
    // Dropping the lowest set bit each step sums blocks 0..block-1; for block 3 it adds tree[3]
    // (block 2), then tree[2] (blocks 0 and 1).
    for (size_t i = block; i > 0; i &= i - 1)
        rows += m_rowTree[i];
    return rows;
}

void VisitorListModel::countRows(size_t block, int delta) {
    // ~i + 1 equals -i, so i & (~i + 1) is the lowest set bit; each node that covers 1-based index
    // block+1 gets delta.
    for (size_t i = block + 1; i < m_rowTree.size(); i += i & (~i + 1))
        m_rowTree[i] += delta;
}

void VisitorListModel::recountRows() {
    // Linear rebuild: each node adds its total to its parent i + lowbit(i); index 0 stays unused.
    m_rowTree.assign(m_blocks.size() + 1, 0);
    for (size_t i = 1; i < m_rowTree.size(); ++i) {
        m_rowTree[i] += int(m_blocks[i - 1].entries.size());
        const size_t parent = i + (i & (~i + 1));
        if (parent < m_rowTree.size()) m_rowTree[parent] += m_rowTree[i];
    }
}

VisitorListModel::Block& VisitorListModel::newBlock(size_t at) {
    Block block;
    // Full capacity at once: growing a block would ask the allocator for ever larger pieces.
    block.entries.reserve(2 * kBlockSize + 1);
    return *m_blocks.insert(m_blocks.begin() + qsizetype(at), std::move(block));
}

bool VisitorListModel::add(const QString& key, const QString& text, int image, int selectedImage) {
    // A duplicate key changes nothing.
    if (m_keys.contains(key)) return false;
    Text* shown = internText(text);
    const quint64 tie = tieOf(key);
    const Position at = positionOf(shown, tie, key);
    beginInsertRows({}, at.row, at.row);
    m_keys.insert(key, shown);
    const size_t blocksBefore = m_blocks.size();
    // The first block is made on demand; positionOf gave block 0, offset 0 for an empty model.
    if (m_blocks.empty()) newBlock(0);
    Block& block = m_blocks[at.block];
    block.entries.insert(block.entries.begin() + qsizetype(at.offset), Entry{shown, tie, key, image, selectedImage});
    block.refresh();
    // Upper takes the entries from kBlockSize on and lower keeps kBlockSize. Lower is fetched
    // again because newBlock inserts into m_blocks, which may invalidate `block`.
    if (block.entries.size() > 2 * kBlockSize) {
        Block& upper = newBlock(at.block + 1);
        Block& lower = m_blocks[at.block];
        upper.entries.insert(upper.entries.end(), std::make_move_iterator(lower.entries.begin() + kBlockSize),
                             std::make_move_iterator(lower.entries.end()));
        lower.entries.erase(lower.entries.begin() + kBlockSize, lower.entries.end());
        upper.refresh();
        lower.refresh();
    }
    // A new block shifts the indices of later blocks, so the whole tree is rebuilt; otherwise one
    // count is added.
    if (m_blocks.size() != blocksBefore)
        recountRows();
    else
        countRows(at.block, 1);
    ++m_count;
    endInsertRows();
    return true;
}

bool VisitorListModel::remove(const QString& key) {
    const auto found = m_keys.constFind(key);
    if (found == m_keys.cend()) return false;
    Text* shown = found.value();
    const Position at = positionOf(shown, tieOf(key), key);
    // Refused when the found position does not land on an entry.
    if (at.block >= m_blocks.size() || at.offset >= m_blocks[at.block].entries.size()) return false;
    beginRemoveRows({}, at.row, at.row);
    Block& block = m_blocks[at.block];
    block.entries.erase(block.entries.begin() + qsizetype(at.offset));
    // An empty block is dropped, since positionOf reads the last entry of every block.
    if (block.entries.empty()) {
        m_blocks.erase(m_blocks.begin() + qsizetype(at.block));
        recountRows();
    } else {
        block.refresh();
        countRows(at.block, -1);
    }
    m_keys.erase(found);
    --m_count;
    endRemoveRows();
    // The text is released only after the row is gone.
    releaseText(shown);
    return true;
}

int VisitorListModel::rowOf(const QString& key) const {
    const Text* shown = m_keys.value(key);
    if (!shown) return -1;
    const Position at = positionOf(shown, tieOf(key), key);
    const Entry* e = entryAt(at.row);
    // Returns the row only when the entry there carries the key.
    return (e && e->key == key) ? at.row : -1;
}

QString VisitorListModel::keyAt(int row) const {
    const Entry* e = entryAt(row);
    return e ? e->key : QString();
}

QString VisitorListModel::textAt(int row) const {
    const Entry* e = entryAt(row);
    return e ? e->text->text : QString();
}

} // namespace kovani
