// Runs the built kovani-service on free loopback ports for a test and stops it afterwards.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kovani::test {

class ProgramFolder;

class ServiceProcess {
public:
    ~ServiceProcess();

    // extraArguments: e.g. {"--mode", "direct"}. Waits until the service names its ports.
    bool start(const QStringList& extraArguments = {});
    void stop();

    quint16 httpPort() const { return m_httpPort; }
    quint16 relayPort() const { return m_relayPort; }
    QString baseUrl() const { return m_baseUrl; } // ends with "/"
    QString output() const { return m_output; }

    // Points a client's folder at this service: Setting.ini with Url, a free listener port and no
    // notices, sounds, start with the desktop or update check (then `moreSettings`, lines of
    // section Config), and server.xml with the relay.
    void writeClientFiles(const ProgramFolder& folder, const QString& moreSettings = {}) const;

private:
    QProcess m_process;
    QString m_output;
    quint16 m_httpPort = 0;
    quint16 m_relayPort = 0;
    QString m_baseUrl;
};

} // namespace kovani::test
