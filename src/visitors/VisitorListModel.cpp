#include "visitors/VisitorListModel.h"

#include <algorithm>

namespace kovani {

const QString VisitorListModel::kHeaderKey = QStringLiteral("Kefu");
const QString VisitorListModel::kHeaderText = QStringLiteral("网站访客列表");

VisitorListModel::VisitorListModel(QObject* parent) : QAbstractListModel(parent) {
    reset();
}

namespace {
// The text order, with the key to order entries of equal text.
bool before(const QCollatorSortKey& aSort, const QString& aKey, const QCollatorSortKey& bSort,
            const QString& bKey) {
    const int order = aSort.compare(bSort);
    return order < 0 || (order == 0 && aKey < bKey);
}
} // namespace

int VisitorListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant VisitorListModel::data(const QModelIndex& index, int role) const {
    const Entry* e = index.isValid() ? entryAt(index.row()) : nullptr;
    if (!e) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return e->text;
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
    m_count = 0;
    m_sortKeys.clear();
    endResetModel();
    add(kHeaderKey, kHeaderText, kHeaderImage, kHeaderImage);
}

VisitorListModel::Place VisitorListModel::placeOf(const QCollatorSortKey& sortKey, const QString& key) const {
    // The first block whose last entry is not before the wanted one.
    const auto block = std::partition_point(m_blocks.begin(), m_blocks.end(), [&](const Block& b) {
        return before(b.back()->sortKey, b.back()->key, sortKey, key);
    });
    int row = 0;
    for (auto it = m_blocks.begin(); it != block; ++it)
        row += int(it->size());
    if (block == m_blocks.end()) {
        // After every entry: the end of the last block.
        if (m_blocks.empty()) return {0, 0, 0};
        return {m_blocks.size() - 1, m_blocks.back().size(), row};
    }
    const auto at = std::partition_point(block->begin(), block->end(), [&](const std::unique_ptr<Entry>& e) {
        return before(e->sortKey, e->key, sortKey, key);
    });
    const auto offset = size_t(at - block->begin());
    return {size_t(block - m_blocks.begin()), offset, row + int(offset)};
}

const VisitorListModel::Entry* VisitorListModel::entryAt(int row) const {
    if (row < 0 || row >= m_count) return nullptr;
    for (const Block& b : m_blocks) {
        if (row < int(b.size())) return b[size_t(row)].get();
        row -= int(b.size());
    }
    return nullptr;
}

bool VisitorListModel::add(const QString& key, const QString& text, int image, int selectedImage) {
    if (m_sortKeys.contains(key)) return false;
    QCollatorSortKey sortKey = m_collator.sortKey(text);
    const Place place = placeOf(sortKey, key);
    beginInsertRows({}, place.row, place.row);
    m_sortKeys.insert(key, sortKey);
    auto entry = std::make_unique<Entry>(Entry{key, text, image, selectedImage, std::move(sortKey)});
    if (m_blocks.empty()) m_blocks.emplace_back();
    Block& block = m_blocks[place.block];
    block.insert(block.begin() + qsizetype(place.offset), std::move(entry));
    if (block.size() > 2 * kBlockSize) {
        Block upper(std::make_move_iterator(block.begin() + kBlockSize),
                    std::make_move_iterator(block.end()));
        block.resize(kBlockSize);
        m_blocks.insert(m_blocks.begin() + qsizetype(place.block) + 1, std::move(upper));
    }
    ++m_count;
    endInsertRows();
    return true;
}

bool VisitorListModel::remove(const QString& key) {
    const auto it = m_sortKeys.constFind(key);
    if (it == m_sortKeys.cend()) return false;
    const Place place = placeOf(*it, key);
    if (place.block >= m_blocks.size() || place.offset >= m_blocks[place.block].size()) return false;
    beginRemoveRows({}, place.row, place.row);
    Block& block = m_blocks[place.block];
    block.erase(block.begin() + qsizetype(place.offset));
    if (block.empty()) m_blocks.erase(m_blocks.begin() + qsizetype(place.block));
    m_sortKeys.remove(key);
    --m_count;
    endRemoveRows();
    return true;
}

int VisitorListModel::rowOf(const QString& key) const {
    const auto it = m_sortKeys.constFind(key);
    if (it == m_sortKeys.cend()) return -1;
    const Place place = placeOf(*it, key);
    const Entry* e = entryAt(place.row);
    return (e && e->key == key) ? place.row : -1;
}

QString VisitorListModel::keyAt(int row) const {
    const Entry* e = entryAt(row);
    return e ? e->key : QString();
}

QString VisitorListModel::textAt(int row) const {
    const Entry* e = entryAt(row);
    return e ? e->text : QString();
}

} // namespace kovani
