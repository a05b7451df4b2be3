// Runs the built kovani-service on free loopback ports for a test and stops it afterwards.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kovani::test {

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

private:
    QProcess m_process;
    QString m_output;
    quint16 m_httpPort = 0;
    quint16 m_relayPort = 0;
    QString m_baseUrl;
};

} // namespace kovani::test
