/*
 * Wraps a temporary directory that tests fill with copied programs, scripts and files. Processes
 * started in it get an environment from environment(). waitFor polls the folder for files those
 * processes create or remove.
 */
#include "support/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace kovani::test {

ProgramFolder::ProgramFolder() = default;

QString ProgramFolder::copyProgram(const QString& program) const {
    const QString target = file(program);
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(target);
    QFile::copy(QStringLiteral(KOVANI_BIN_DIR "/") + program, target);
    return target;
}

void ProgramFolder::writeScript(const QString& name, const QByteArray& body) const {
    // The body follows the shebang line. The permissions leave the script readable, writable and
    // runnable by the owner alone.
    writeFile(name, "#!/bin/sh\n" + body);
    QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ProgramFolder::writeFile(const QString& name, const QByteArray& content) const {
    QFile f(file(name));
    // If the file cannot be opened, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

QByteArray ProgramFolder::read(const QString& name) const {
    QFile f(file(name));
    // A missing file reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ProgramFolder::waitFor(const QString& name, int timeoutMs, bool present) const {
    QDeadlineTimer deadline(timeoutMs);
    while (QFileInfo::exists(file(name)) != present) {
        if (deadline.hasExpired()) return false;
        // qWait keeps processing events, so sockets and timers of the test still run while it
        // polls every 20 ms.
        QTest::qWait(20);
    }
    return true;
}

QProcessEnvironment ProgramFolder::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral(".config")));
    return env;
}

} // namespace kovani::test
