/*
 * Starts a headless Chromium on a temporary profile and reads the DevTools port it chose from that
 * profile. It then opens a tab over the DevTools HTTP endpoint and talks to the tab over its
 * WebSocket. call() sends numbered JSON commands and runs a local event loop until the answer with
 * the same id arrives or the timeout passes; evaluate() and waitFor() are built on it. Calls must
 * go start(), then open(), then evaluate or waitFor; before open() succeeds, call() returns
 * undefined. Failures leave a text in m_error for lastError().
 */
#include "HeadlessBrowser.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace kovani::test {

// The page socket is closed before the browser is stopped. The browser gets 5 s to end after
// SIGTERM and is then killed.
HeadlessBrowser::~HeadlessBrowser() {
    if (m_page) m_page->close();
    m_page.reset();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Chromium leaves files without write permission in its profile; make them removable.
    QDirIterator it(m_profile.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Names are tried in this order and the first one found on PATH wins; an empty result means none
// of them is installed.
QString HeadlessBrowser::executable() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

// Returns false without setting m_error when the temporary profile directory could not be created.
bool HeadlessBrowser::start() {
    if (!m_profile.isValid()) return false;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies (an abort, a crash) must not leave the browser running and holding its output.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Port 0 lets Chromium pick a free debugging port, which is only learned later from the
    // profile. --user-data-dir puts that profile, and so the port file, in m_profile.
    m_process.start(executable(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                   QStringLiteral("--disable-gpu"), QStringLiteral("--disable-background-networking"),
                                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                                   QStringLiteral("--no-first-run"), QStringLiteral("--disable-dev-shm-usage"),
                                   QStringLiteral("--remote-debugging-port=0"),
                                   QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("about:blank")});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("chromium did not start");
        return false;
    }
    // Chromium writes the port it chose into the profile once it listens.
    const QDeadlineTimer deadline(30000);
    QFile portFile(m_profile.filePath(QStringLiteral("DevToolsActivePort")));
    while (!deadline.hasExpired()) {
        if (portFile.open(QIODevice::ReadOnly)) {
            // The port is the file's first line. Empty or half-written text parses as 0, so the
            // loop just tries again.
            m_port = quint16(portFile.readLine().trimmed().toUInt());
            portFile.close();
            if (m_port) return true;
        }
        // Serves as a pause of up to 100 ms between tries. The merged output stays buffered, so a
        // timeout can report it below.
        m_process.waitForReadyRead(100);
    }
    m_error = QStringLiteral("no DevTools port: ") + QString::fromUtf8(m_process.readAll());
    return false;
}

// A PUT to /json/new with the url as query creates a tab. The JSON answer names the tab's
// WebSocket address. If nothing comes within 15 s, the body is empty and this ends as "no page
// target".
bool HeadlessBrowser::open(const QString& url) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json/new?%2").arg(m_port).arg(url)));
    QNetworkReply* reply = network.sendCustomRequest(request, "PUT");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject target = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    const QString socketUrl = target.value(QStringLiteral("webSocketDebuggerUrl")).toString();
    if (socketUrl.isEmpty()) {
        m_error = QStringLiteral("no page target");
        return false;
    }
    // Replaces any earlier page socket, so later calls go to the newest tab.
    m_page = std::make_unique<QWebSocket>();
    QEventLoop connected;
    QObject::connect(m_page.get(), &QWebSocket::connected, &connected, &QEventLoop::quit);
    QTimer::singleShot(15000, &connected, &QEventLoop::quit);
    m_page->open(QUrl(socketUrl));
    connected.exec();
    // A socket that does not connect within 15 s gives false without setting m_error.
    return m_page->state() == QAbstractSocket::ConnectedState;
}

// Ids count up from 1 for each browser. The handler skips messages with any other id, such as
// events or a late answer to an earlier call that timed out. For example, the first call sends
// {"id":1,"method":...,"params":...}, and only {"id":1,...} ends the wait. Its "result" member is
// returned; an answer without one gives undefined with no m_error.
QJsonValue HeadlessBrowser::call(const QString& method, const QJsonObject& params, int timeoutMs) {
    if (!m_page) return QJsonValue::Undefined;
    const int id = m_nextId++;
    QJsonObject result;
    bool answered = false;
    QEventLoop loop;
    auto connection = QObject::connect(m_page.get(), &QWebSocket::textMessageReceived, &loop, [&](const QString& text) {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message.value(QStringLiteral("id")).toInt() != id) return;
        result = message;
        answered = true;
        loop.quit();
    });
    m_page->sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                                       {QStringLiteral("method"), method},
                                                                       {QStringLiteral("params"), params}})
                                                   .toJson(QJsonDocument::Compact)));
    // The timer is tied to loop, so it goes away with the loop when the answer comes first.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The handler holds references to locals of this call, so it is disconnected before they go
    // out of scope.
    QObject::disconnect(connection);
    if (!answered) {
        m_error = QStringLiteral("no answer to ") + method;
        return QJsonValue::Undefined;
    }
    return result.value(QStringLiteral("result"));
}

// returnByValue makes the value arrive as JSON instead of an object handle, and awaitPromise waits
// for a promise to settle. A failed call gives an empty object here, so the result is undefined.
QJsonValue HeadlessBrowser::evaluate(const QString& expression, int timeoutMs) {
    const QJsonObject r = call(QStringLiteral("Runtime.evaluate"),
                               {{QStringLiteral("expression"), expression},
                                {QStringLiteral("returnByValue"), true},
                                {QStringLiteral("awaitPromise"), true}},
                               timeoutMs)
                              .toObject();
    if (r.contains(QStringLiteral("exceptionDetails"))) {
        m_error = QJsonDocument(r.value(QStringLiteral("exceptionDetails")).toObject()).toJson();
        return QJsonValue::Undefined;
    }
    return r.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

// The !!( ) wrapper turns any truthy value into true. An undefined value from a failed evaluate
// counts as not yet. The deadline is checked only between tries, so the wait can run past
// timeoutMs by up to one 5 s evaluate.
bool HeadlessBrowser::waitFor(const QString& expression, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QJsonValue v = evaluate(QStringLiteral("!!(") + expression + u')', 5000);
        if (v.toBool()) return true;
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
    }
    m_error = QStringLiteral("timed out waiting for ") + expression;
    return false;
}

} // namespace kovani::test
