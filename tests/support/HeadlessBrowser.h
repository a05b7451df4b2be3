// Headless Chromium driven over the DevTools protocol: opens a page and evaluates script in it.
// Used by the tests that play a website visitor.
#pragma once
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>
#include <memory>

namespace kovani::test {

class HeadlessBrowser {
public:
    ~HeadlessBrowser();

    static QString executable(); // empty when no Chromium is installed
    bool start();
    // Opens url in a new tab and attaches to it; later calls evaluate in that tab.
    bool open(const QString& url);
    // Runs expression (promises are awaited); returns its value, or undefined on failure.
    QJsonValue evaluate(const QString& expression, int timeoutMs = 10000);
    // Evaluates expression until it is truthy.
    bool waitFor(const QString& expression, int timeoutMs = 10000);
    QString lastError() const { return m_error; }

private:
    QJsonValue call(const QString& method, const QJsonObject& params, int timeoutMs);

    QProcess m_process;
    QTemporaryDir m_profile;
    quint16 m_port = 0;
    std::unique_ptr<QWebSocket> m_page;
    int m_nextId = 1;
    QString m_error;
};

} // namespace kovani::test
