// One running copy per application folder and user: a lock file decides who is first, a local socket
// lets a later start ask the first copy to show its main window.
#pragma once
#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

namespace kovani {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Result {
        First,         // this start is the only copy
        OtherShown,    // another copy showed its main window
        OtherStarting, // another copy is still starting up
    };

    explicit SingleInstance(const QString& appFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Result claim();
    // Once the main window exists, requests to show it are answered by showRequested().
    void setMainWindowReady(bool ready) { m_ready = ready; }

    static QString serverNameFor(const QString& appFolder);

Q_SIGNALS:
    void showRequested();

private:
    void onNewConnection();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_ready = false;
};

} // namespace kovani
