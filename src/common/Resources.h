// The program's own resources written out as files.
#pragma once
#include <QString>

namespace kovani {

// Resource ids of the program: ("CUSTOM", 101) is the updater program.
QString resourcePath(qint16 id, const QString& type);

// Writes the resource's bytes to path, replacing the file; false when it cannot be read or written.
bool SaveResToFile(const QString& path, qint16 id, const QString& type);
bool SaveResToFile(const QString& path, const QString& resource);

} // namespace kovani
