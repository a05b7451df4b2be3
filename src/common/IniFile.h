// INI files in GBK: section and key names without regard to case; writing keeps every other line as it was.
#pragma once
#include <QString>

namespace kovani {

QString ReadIni(const QString& section, const QString& key, const QString& file);
void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file);

} // namespace kovani
