// Files uploaded by operators and visitors, kept in memory under random names.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>

namespace kovani::service {

class UploadStore {
public:
    static constexpr qint64 kMaxFile = 8 * 1024 * 1024;
    static constexpr qint64 kMaxTotal = 256 * 1024 * 1024;

    // Returns the stored name ("<random>.<ext>"), or empty when the file is empty or too large.
    QString store(const QByteArray& bytes, const QString& extension);
    QByteArray file(const QString& name) const { return m_files.value(name); }
    bool contains(const QString& name) const { return m_files.contains(name); }

private:
    QHash<QString, QByteArray> m_files;
    std::deque<QString> m_order; // oldest first, dropped when the total would be exceeded
    qint64 m_total = 0;
};

} // namespace kovani::service
