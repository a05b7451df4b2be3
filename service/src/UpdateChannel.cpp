/*
 * Reads update files from the configured folder on every call. With no folder, or a file that
 * cannot be opened, the result is empty bytes.
 */
#include "UpdateChannel.h"

#include <QDir>
#include <QFile>

namespace kovani::service {

QByteArray UpdateChannel::read(const QString& name) const {
    if (m_folder.isEmpty()) return {};
    QFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QByteArray UpdateChannel::versionText() const {
    const QByteArray text = read(QStringLiteral("version.txt"));
    // A missing or empty version.txt falls back to kCurrentVersion.
    return text.isEmpty() ? QByteArray(kCurrentVersion) : text;
}

QString UpdateChannel::newestVersion() const {
    QByteArray text = versionText();
    text.replace("\r\n", "\n");
    // The version is the text before the first blank line after CRLF becomes LF:
    // "2.1.0\r\n\r\nnotes" gives "2.1.0".
    return QString::fromLocal8Bit(text.left(text.indexOf("\n\n") < 0 ? text.size() : text.indexOf("\n\n"))).trimmed();
}

QByteArray UpdateChannel::programFile() const { return read(QStringLiteral("kovani.exe")); }

QByteArray UpdateChannel::signatureFile() const { return read(QStringLiteral("kovani.exe.sig")); }

} // namespace kovani::service
