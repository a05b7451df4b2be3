// The installation's identity key: the key file's text, and a new random key when there is none.
#pragma once
#include <QString>

#include <optional>

namespace kovani {

// The lines of the file joined with CR LF, without a break after the last; nothing when it cannot be read.
std::optional<QString> ReadTextFile(const QString& path);
// The text followed by CR LF; false when the file could not be written.
bool SaveTextFile(const QString& path, const QString& text);

// The MD5 of the disk serial and the current time, then random characters from "#" to "`" without "&"
// and "'", up to `length` characters.
QString MakeRandomKey(int length, const QString& diskSerial);

} // namespace kovani
