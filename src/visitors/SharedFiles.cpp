/*
 * Maps a listener GET path to a local file below the application folder. "/" names the share
 * listing. Any other path must name a regular file under the share folder: ".." segments, NUL
 * characters and canonical paths that leave the folder are refused.
 */
#include "visitors/SharedFiles.h"

#include <QFileInfo>

namespace kovani {

SharedFiles::SharedFiles(QString appFolder) : m_appFolder(std::move(appFolder)) {}

QString SharedFiles::listingPath() const {
    return m_appFolder + QStringLiteral("/Plugins/share.xml");
}
QString SharedFiles::shareFolder() const {
    return m_appFolder + QStringLiteral("/share");
}

bool SharedFiles::isListing(const QString& localPath) const {
    // Compared with the listing's absolute path, so callers pass the absolute path that resolve
    // returns.
    return localPath == QFileInfo(listingPath()).absoluteFilePath();
}

QString SharedFiles::resolve(const QString& path) const {
    if (path == QLatin1String("/")) {
        const QFileInfo listing(listingPath());
        // A missing listing gives an empty path, so nothing is served for "/".
        return listing.isFile() ? listing.absoluteFilePath() : QString();
    }
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return {};
    // Backslashes are separators for the visitors' side; a ".." written with either is refused.
    const QStringList segments =
        QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& segment : segments)
        if (segment == QLatin1String("..")) return {};

    // canonicalFilePath is empty when the share folder does not exist, and then no file is served.
    const QString root = QFileInfo(shareFolder()).canonicalFilePath();
    if (root.isEmpty()) return {};
    const QString candidate = shareFolder() + path;
    const QFileInfo file(candidate);
    if (!file.isFile()) return {};
    // Links are followed only as far as they stay inside the share folder.
    const QString real = file.canonicalFilePath();
    // The '/' after root keeps a sibling folder such as "share2" from passing the prefix test; the
    // absolute, not canonical, path is returned.
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) return {};
    return file.absoluteFilePath();
}

} // namespace kovani
