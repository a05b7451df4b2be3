/*
 * Keeps uploads in memory under random hex names with a cleaned extension. It evicts the oldest
 * files until the new one fits within kMaxTotal.
 */
#include "UploadStore.h"

#include <QRandomGenerator>

namespace kovani::service {

QString UploadStore::store(const QByteArray& bytes, const QString& extension) {
    if (bytes.isEmpty() || bytes.size() > kMaxFile) return {};
    QString ext;
    // Only ASCII letters and digits survive, lowercased and capped at 8: "JPG!" becomes "jpg".
    // With none left, the extension is "bin".
    for (QChar c : extension) {
        if (c.isLetterOrNumber() && c.unicode() < 128 && ext.size() < 8) ext.append(c.toLower());
    }
    if (ext.isEmpty()) ext = QStringLiteral("bin");
    while (m_total + bytes.size() > kMaxTotal && !m_order.empty()) {
        m_total -= m_files.take(m_order.front()).size();
        m_order.pop_front();
    }
    QString name;
    // Draws again on a name collision, so an existing file is never overwritten.
    do {
        name = QString::number(QRandomGenerator::system()->generate64(), 16) + u'.' + ext;
    } while (m_files.contains(name));
    m_files.insert(name, bytes);
    m_order.push_back(name);
    m_total += bytes.size();
    return name;
}

} // namespace kovani::service
