/*
 * Keeps a desktop autostart entry in step with a setting. AutoRun reads back the program named by
 * the entry's Exec= line and compares it with the current program, then writes, removes or leaves
 * the file. quoteExec and unquoteExec undo each other, so an entry AutoRun wrote reads back equal
 * and the next call changes nothing.
 */
#include "common/AutoRun.h"

#include "common/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kovani {

namespace {

// Used both as the entry's file name and as its Name= value.
const QString kEntryName = QStringLiteral("Lumo");

// Exec= quoting of the desktop entry format: the path in double quotes, with \ " ` $ escaped.
QString quoteExec(const QString& path) {
    QString q;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q.append(QLatin1Char('\\'));
        q.append(c);
    }
    // The entry format needs "\\" for a backslash inside a quoted argument, and "%%" for "%".
    q.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    q.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Undoes quoteExec: "%%" becomes "%", doubled backslashes are halved, each remaining backslash
// takes the next character literally, and the first unescaped quote ends the path. Quoting a"b
// gives "a\\"b", which comes back as a"b; a value without a leading quote is returned trimmed.
QString unquoteExec(QString exec) {
    exec = exec.trimmed();
    exec.replace(QLatin1String("%%"), QLatin1String("%"));
    if (exec.size() < 2 || !exec.startsWith(QLatin1Char('"'))) return exec;
    exec.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    QString out;
    for (qsizetype i = 1; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            out.append(exec[++i]);
        } else if (c == QLatin1Char('"')) {
            break;
        } else {
            out.append(c);
        }
    }
    return out;
}

} // namespace

QString autoRunEntryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, just like an empty one.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + kEntryName + QStringLiteral(".desktop");
}

QString autoRunStoredProgram(const QString& entryPath) {
    QFile f(entryPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Only the first Exec= line counts, and its value is cut at any NUL character.
        if (line.startsWith(QLatin1String("Exec="))) {
            QString value = line.mid(5);
            const qsizetype nul = value.indexOf(QChar(0));
            if (nul >= 0) value.truncate(nul);
            return unquoteExec(value);
        }
    }
    return {};
}

void AutoRun(qint16 isAuto, const QString& programPath, const QString& entryPath) {
    const QString stored = autoRunStoredProgram(entryPath);
    // The entry is rewritten only when it differs, so repeated calls with isAuto 1 leave a current
    // entry alone; other isAuto values never write.
    if (stored != programPath && isAuto == 1) {
        QDir().mkpath(QFileInfo(entryPath).absolutePath());
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                                             "X-GNOME-Autostart-enabled=true\nTerminal=false\n")
                                  .arg(kEntryName, quoteExec(programPath));
        SaveFileAtomically(entryPath, entry.toUtf8());
    } else if (stored == programPath && isAuto == 0 && !stored.isEmpty()) {
        // An entry naming another program is kept.
        QFile::remove(entryPath);
    }
}

} // namespace kovani
