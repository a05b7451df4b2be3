// Replaces a file atomically (written beside it, then renamed), so a crash leaves the old or the new file.
#pragma once
#include <QByteArray>
#include <QString>

namespace kovani {
bool SaveFileAtomically(const QString& path, const QByteArray& content);
}
