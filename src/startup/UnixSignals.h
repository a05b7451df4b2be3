// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so the exit procedure can run.
#pragma once
#include <QObject>

class QSocketNotifier;

namespace kovani {

class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kovani
