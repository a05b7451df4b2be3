/*
 * Maps resource ids to Qt resource paths and copies a resource's bytes to a file.
 */
#include "common/Resources.h"

#include "common/SafeFile.h"

#include <QFile>

namespace kovani {

QString resourcePath(qint16 id, const QString& type) {
    // This is the only id mapped; any other pair gives an empty path.
    if (type == QLatin1String("CUSTOM") && id == 101) return QStringLiteral(":/bin/update");
    return {};
}

bool SaveResToFile(const QString& path, qint16 id, const QString& type) {
    const QString resource = resourcePath(id, type);
    // An unknown id returns false before the target file is touched.
    return !resource.isEmpty() && SaveResToFile(path, resource);
}

bool SaveResToFile(const QString& path, const QString& resource) {
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly)) return false;
    return SaveFileAtomically(path, source.readAll());
}

} // namespace kovani
