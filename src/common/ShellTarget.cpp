/*
 * Decides what the shell may open: any valid http or https address with a host, or an existing
 * folder inside the application folder.
 */
#include "common/ShellTarget.h"

#include <QDir>
#include <QFileInfo>

namespace kovani {

QUrl shellTargetUrl(const QString& target, const QString& appFolder) {
    const QString t = target.trimmed();
    if (t.isEmpty()) return {};
    const QUrl web(t, QUrl::StrictMode);
    const QString scheme = web.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && web.isValid() &&
        !web.host().isEmpty())
        return web;

    // A folder: resolved against the application folder, and only when it lies inside it.
    const QFileInfo info(QDir::isAbsolutePath(t) ? t : appFolder + QLatin1Char('/') + t);
    if (!info.isDir()) return {};
    // Canonical paths resolve ".." and symbolic links, so a target that leads outside the folder
    // is refused.
    const QString canonical = info.canonicalFilePath();
    const QString root = QFileInfo(appFolder).canonicalFilePath();
    // Adding the '/' keeps a sibling such as /app2 from passing for the root /app.
    if (root.isEmpty() || !(canonical == root || canonical.startsWith(root + QLatin1Char('/')))) return {};
    return QUrl::fromLocalFile(canonical);
}

} // namespace kovani
