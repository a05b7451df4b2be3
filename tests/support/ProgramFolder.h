// A temporary application folder holding copies of the built programs, for tests that run them as processes.
#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace kovani::test {

class ProgramFolder {
public:
    ProgramFolder();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool isValid() const { return m_dir.isValid(); }

    // Copies bin/<program> of the build into the folder; returns the copy's path.
    QString copyProgram(const QString& program) const;
    // Writes an executable shell script.
    void writeScript(const QString& name, const QByteArray& body) const;
    void writeFile(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;
    // Waits up to timeoutMs for a file to appear (or, with present false, to disappear).
    bool waitFor(const QString& name, int timeoutMs, bool present = true) const;

    // Headless, and with its own config home so the desktop's autostart folder is not touched.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
};

} // namespace kovani::test
