/*
 * Reads and rewrites single keys of GBK INI files as raw bytes. Section and key names are compared
 * case-insensitively after decoding. ReadIni returns the first match in the first matching
 * section, after cleanValue trims, unquotes and shortens it. WriteIni splits the file into lines,
 * replaces or inserts one line, and saves the whole file atomically with its original line ending.
 */
#include "common/IniFile.h"

#include "common/Gbk.h"
#include "common/SafeFile.h"

#include <QFile>
#include <QList>

namespace kovani {

namespace {

// Longest value ReadIni returns, in GBK bytes.
constexpr qsizetype kMaxValueBytes = 127;

QByteArray readAll(const QString& path, bool* ok = nullptr) {
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok) *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

QByteArray trimBlanks(QByteArray s) {
    return s.trimmed();
}

// "[name]" with blanks allowed around the name: returns the name, or nothing for other lines.
bool sectionName(const QByteArray& line, QByteArray* name) {
    const QByteArray t = line.trimmed();
    // A line is a header only when it starts with '['; text after the first ']' is ignored.
    if (t.size() < 2 || t.front() != '[') return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0) return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool keyOfLine(const QByteArray& line, QByteArray* key, QByteArray* value) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    const QByteArray k = line.left(eq).trimmed();
    // Lines whose key starts with ';' are comments and never match.
    if (k.isEmpty() || k.front() == ';') return false;
    *key = k;
    if (value) *value = line.mid(eq + 1);
    return true;
}

bool sameName(const QByteArray& a, const QString& b) {
    return fromGbk(a).compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QByteArray cleanValue(QByteArray v) {
    v = trimBlanks(v);
    // Only a matching pair of quotes is stripped, so "abc' keeps both quotes.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.mid(1, v.size() - 2);
    v.replace('\0', QByteArray());
    if (v.size() > kMaxValueBytes) {
        // Cut by bytes, but never leave half of a two-byte character behind.
        qsizetype cut = 0;
        // With 126 ASCII bytes followed by a lead byte, the pair would end at byte 128, so the cut
        // stays at 126.
        while (cut < kMaxValueBytes) {
            const int width = (uchar(v[cut]) >= 0x81 && cut + 1 < v.size()) ? 2 : 1;
            if (cut + width > kMaxValueBytes) break;
            cut += width;
        }
        v.truncate(cut);
    }
    return v;
}

} // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file) {
    // A blank key never matches anything.
    if (key.trimmed().isEmpty()) return {};
    const QList<QByteArray> lines = readAll(file).split('\n');
    bool inSection = false;
    for (QByteArray line : lines) {
        // CRLF files are read the same as LF files.
        if (line.endsWith('\r')) line.chop(1);
        QByteArray name;
        if (sectionName(line, &name)) {
            if (inSection) return {}; // only the first matching section counts
            inSection = sameName(name, section);
            continue;
        }
        QByteArray k, v;
        // Keys that come before any section header are never matched.
        if (inSection && keyOfLine(line, &k, &v) && sameName(k, key)) {
            QString value = fromGbk(cleanValue(v));
            value.remove(QChar(0));
            return value;
        }
    }
    return {};
}

void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file) {
    if (key.trimmed().isEmpty() || section.trimmed().isEmpty()) return;
    bool existed = false;
    const QByteArray content = readAll(file, &existed);
    // A single CRLF anywhere makes the whole rewritten file use CRLF.
    const QByteArray eol = content.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QList<QByteArray> lines = content.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    // Drops the empty piece that a trailing newline leaves after splitting; a missing or empty
    // file ends up with no lines.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();

    // The value is written as given, without the quoting or shortening that ReadIni undoes.
    const QByteArray entry = toGbk(key.trimmed()) + '=' + toGbk(value);
    qsizetype sectionLine = -1;
    qsizetype lastEntryOfSection = -1;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (sectionName(lines[i], &name)) {
            if (sectionLine >= 0) break;
            if (sameName(name, section)) {
                sectionLine = i;
                lastEntryOfSection = i;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        QByteArray k;
        if (keyOfLine(lines[i], &k, nullptr) && sameName(k, key)) {
            lines[i] = entry;
            replaced = true;
            break;
        }
        // Blank lines are skipped, so a new key goes after the section's last non-blank line and
        // blank separators stay before the next header.
        if (!lines[i].trimmed().isEmpty()) lastEntryOfSection = i;
    }
    if (!replaced && sectionLine >= 0) {
        lines.insert(lastEntryOfSection + 1, entry);
    } else if (!replaced) {
        // With no such section, a new one is appended at the end of the file.
        lines.append('[' + toGbk(section.trimmed()) + ']');
        lines.append(entry);
    }
    SaveFileAtomically(file, lines.join(eol) + eol);
}

} // namespace kovani
