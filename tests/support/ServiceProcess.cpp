/*
 * Starts kovani-service with both ports set to 0 and reads its standard output until a "mode "
 * line appears. From that text it takes the HTTP port, the relay port and the base URL.
 * writeClientFiles then points a client folder at them. The destructor stops the process.
 */
#include "ServiceProcess.h"

#include "ProgramFolder.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpServer>

#include <csignal>
#include <sys/prctl.h>

namespace kovani::test {

ServiceProcess::~ServiceProcess() {
    stop();
}

bool ServiceProcess::start(const QStringList& extraArguments) {
    // Standard error goes straight to the test's output; standard output is kept for parsing the
    // ports.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The service ends with the test, also when the test dies.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start(QStringLiteral(KOVANI_BIN_DIR "/kovani-service"),
                    QStringList{QStringLiteral("--http-port"), QStringLiteral("0"),
                                QStringLiteral("--relay-port"), QStringLiteral("0")} +
                        extraArguments);
    if (!m_process.waitForStarted(10000)) return false;
    const QDeadlineTimer deadline(20000);
    // Stops on the "mode " text, on the deadline, or when no data comes before the deadline. qMax
    // keeps the wait at least 1 ms once the remaining time reaches 0.
    while (!deadline.hasExpired() && !m_output.contains(u"mode ")) {
        if (!m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) break;
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    }
    static const QRegularExpression http(QStringLiteral("http-port (\\d+)"));
    static const QRegularExpression relay(QStringLiteral("relay-port (\\d+)"));
    static const QRegularExpression base(QStringLiteral("base-url (\\S+)"));
    // A text such as "http-port 41234" gives 41234. A missing line gives 0 and makes start() fail,
    // but a missing base URL only leaves it empty.
    m_httpPort = quint16(http.match(m_output).captured(1).toUInt());
    m_relayPort = quint16(relay.match(m_output).captured(1).toUInt());
    m_baseUrl = base.match(m_output).captured(1);
    return m_httpPort != 0 && m_relayPort != 0;
}

void ServiceProcess::writeClientFiles(const ProgramFolder& folder, const QString& moreSettings) const {
    // Port 0 makes the system pick a free port. The probe closes when this function returns,
    // leaving that port number for the client's listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Lines end in CRLF, and the whole file is written as Latin-1.
    const QString settings = QStringLiteral("[Config]\r\nUrl=%1\r\nPort=%2\r\nAutoTip=0\r\nAutoRun=0\r\n"
                                            "AutoUpdate=0\r\nPlaySound=0\r\n")
                                 .arg(m_baseUrl)
                                 .arg(probe.serverPort()) +
                             moreSettings;
    folder.writeFile(QStringLiteral("Setting.ini"), settings.toLatin1());
    folder.writeFile(
        QStringLiteral("server.xml"),
        QStringLiteral("<?xml version=\"1.0\"?><root><server domain=\"127.0.0.1\" port=\"%1\" /></root>")
            .arg(m_relayPort)
            .toLatin1());
}

void ServiceProcess::stop() {
    // Does nothing when the service is not running, so calling it again and then the destructor is
    // harmless.
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace kovani::test
