// What the update check downloads: the version text, the new program and its Ed25519 signature,
// read from the update folder on every request so a new release needs no restart.
#pragma once
#include <QByteArray>
#include <QString>

namespace kovani::service {

class UpdateChannel {
public:
    static constexpr const char* kCurrentVersion = "2.0.0";

    explicit UpdateChannel(QString folder) : m_folder(std::move(folder)) {}

    // "version\r\n\r\nrelease notes"; the current version when nothing is offered.
    QByteArray versionText() const;
    QString newestVersion() const;
    QByteArray programFile() const;
    QByteArray signatureFile() const;
    bool offers() const { return !m_folder.isEmpty(); }

private:
    QByteArray read(const QString& name) const;
    QString m_folder;
};

} // namespace kovani::service
