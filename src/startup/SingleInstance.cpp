#include "startup/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace kovani {

namespace {

const QByteArray kShowRequest = "show\n";
const QByteArray kShownAnswer = "shown\n";
const QByteArray kStartingAnswer = "starting\n";

QString runtimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(const QString& appFolder, QObject* parent)
    : QObject(parent), m_name(serverNameFor(appFolder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverNameFor(const QString& appFolder) {
    const QByteArray folder = QDir(appFolder).canonicalPath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(20);
    return QStringLiteral("kovani-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

SingleInstance::Result SingleInstance::claim() {
    m_lock =
        std::make_unique<QLockFile>(runtimeFolder() + QLatin1Char('/') + m_name + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // a lock whose process is gone is stale at once
    if (m_lock->tryLock(0)) {
        QLocalServer::removeServer(m_name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        m_server->listen(m_name);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        return Result::First;
    }
    m_lock.reset();

    // The first copy may not have opened its socket yet; give it a moment before calling it "starting".
    for (int attempt = 0; attempt < 10; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(500)) {
            socket.write(kShowRequest);
            socket.waitForBytesWritten(500);
            QByteArray answer;
            while (!answer.endsWith('\n') && socket.waitForReadyRead(2000))
                answer += socket.readAll();
            return answer == kShownAnswer ? Result::OtherShown : Result::OtherStarting;
        }
        QThread::msleep(100);
    }
    return Result::OtherStarting;
}

void SingleInstance::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > 64) socket->abort();
                return;
            }
            if (socket->readLine(64) == kShowRequest) {
                if (m_ready) Q_EMIT showRequested();
                socket->write(m_ready ? kShownAnswer : kStartingAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace kovani
