#include "visitors/VisitorListModel.h"

#include <algorithm>

namespace kovani {

const QString VisitorListModel::kHeaderKey = QStringLiteral("Kefu");
const QString VisitorListModel::kHeaderText = QStringLiteral("网站访客列表");

VisitorListModel::VisitorListModel(QObject* parent) : QAbstractListModel(parent) {
    reset();
}

int VisitorListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant VisitorListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const Entry& e = m_entries[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return e.text;
    case KeyRole:
        return e.key;
    case ImageRole:
        return e.image;
    case SelectedImageRole:
        return e.selectedImage;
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
    m_entries.clear();
    m_sortKeys.clear();
    endResetModel();
    add(kHeaderKey, kHeaderText, kHeaderImage, kHeaderImage);
}

int VisitorListModel::lowerBound(const QCollatorSortKey& sortKey, const QString& key) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), 0, [&](const Entry& e, int) {
        const int order = e.sortKey.compare(sortKey);
        return order < 0 || (order == 0 && e.key < key);
    });
    return int(it - m_entries.begin());
}

bool VisitorListModel::add(const QString& key, const QString& text, int image, int selectedImage) {
    if (m_sortKeys.contains(key)) return false;
    QCollatorSortKey sortKey = m_collator.sortKey(text);
    const int pos = lowerBound(sortKey, key);
    beginInsertRows({}, pos, pos);
    m_sortKeys.insert(key, sortKey);
    m_entries.insert(m_entries.begin() + pos, Entry{key, text, image, selectedImage, std::move(sortKey)});
    endInsertRows();
    return true;
}

bool VisitorListModel::remove(const QString& key) {
    const int pos = rowOf(key);
    if (pos < 0) return false;
    beginRemoveRows({}, pos, pos);
    m_entries.erase(m_entries.begin() + pos);
    m_sortKeys.remove(key);
    endRemoveRows();
    return true;
}

int VisitorListModel::rowOf(const QString& key) const {
    const auto it = m_sortKeys.constFind(key);
    if (it == m_sortKeys.cend()) return -1;
    const int pos = lowerBound(*it, key);
    return (pos < rowCount() && m_entries[size_t(pos)].key == key) ? pos : -1;
}

QString VisitorListModel::keyAt(int row) const {
    return (row >= 0 && row < rowCount()) ? m_entries[size_t(row)].key : QString();
}

QString VisitorListModel::textAt(int row) const {
    return (row >= 0 && row < rowCount()) ? m_entries[size_t(row)].text : QString();
}

} // namespace kovani
