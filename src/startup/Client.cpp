/*
 * Owns the client's connection parts and visitor rules and drives their timers, key file and
 * shutdown. The roster, dispatcher and read binding share the visitor table, settings and hooks,
 * and the hooks' peers point at the listener. Start-up is split in two: OpenListener binds the
 * local port, then PrepareConnections reads the relay address and identity key and starts the
 * status channel's timers. Leaving goes either through Quit, which queues a logout and lets Timer3
 * run ExitProcedure after 5 s, or through EndAtOnce. Both set m_exiting once and stop the
 * connection timers.
 */
#include "startup/Client.h"

#include "common/MessageBoxes.h"
#include "connection/KeyFile.h"
#include "connection/SystemDiskIdentifier.h"

#include <QFile>

namespace kovani {

Client::Client(const QString& appFolder, MessageBoxes& boxes, QObject* parent)
    : QObject(parent),
      searchRules(appFolder + QStringLiteral("/Plugins/search.xml"), QStringLiteral(":/data/search.xml")),
      visitorRoster(visitorTable, visitorList, settings, visitorHooks),
      dispatcher(visitorTable, visitorRoster, searchRules, settings, visitorHooks),
      readBinding(visitorTable, dispatcher), listener(*this, appFolder), relay(*this), statusChannel(*this),
      m_appFolder(appFolder), m_boxes(boxes), m_diskIdentifier(std::make_unique<SystemDiskIdentifier>()) {
    visitorHooks.peers = &listener;
    Timer_Check.setInterval(10000);
    connect(&Timer_Check, &QTimer::timeout, this, &Client::Timer_CheckTick);
    Timer3.setInterval(5000);
    // Repeating, but ExitProcedure returns at once after its first run, and stopConnections stops
    // Timer3 anyway.
    Timer3.setSingleShot(false);
    connect(&Timer3, &QTimer::timeout, this, &Client::ExitProcedure);
}

void Client::ExitProcedure() {
    if (m_exiting) return;
    m_exiting = true;
    stopConnections();
    settings.save(m_appFolder);
    Q_EMIT closeAllWindowsRequested();
    Q_EMIT exitRequested();
}

void Client::setDiskIdentifier(std::unique_ptr<DiskIdentifier> identifier) {
    m_diskIdentifier = std::move(identifier);
}

void Client::setStatusText(int line, const QString& text) {
    m_statusText[line & 1] = text;
    Q_EMIT statusTextChanged(line & 1, text);
}

void Client::Timer_CheckTick() {
    listener.keepAlive();
    relay.keepAlive();
}

bool Client::OpenListener() {
    if (!listener.listen(settings.Port)) {
        const QString text = QStringLiteral("本地TCP端口(") + QString::number(settings.Port) +
                             QStringLiteral(")已被占用，请检查本软件是否已在运行中。") +
                             QStringLiteral("\r\n") + QStringLiteral("单击“确定”继续运行，“取消”退出！");
        // Cancel ends start-up with false. OK carries on without the port and still records the
        // listener's local address.
        if (!m_boxes.okCancel(text, QStringLiteral("错误"), MessageBoxes::Icon::None)) return false;
    }
    account.HostAddress = listener.localAddress();
    return true;
}

void Client::PrepareConnections(const QString& workingFolder) {
    relay.address = RelayAddress::fromServerXml(workingFolder + QStringLiteral("/server.xml"));
    statusChannel.setBaseUrl(settings.Url);
    IdentityKey = ReadTextFile(pathInApp(QStringLiteral("key.kvk"))).value_or(QString());
    // When key.kvk is missing or empty, a random key is made from the disk serial instead.
    if (IdentityKey.isEmpty()) IdentityKey = MakeRandomKey(255, DiskSerial);
    statusChannel.Timer2.start();
    statusChannel.Timer_PostRepeat.start(1000);
}

bool Client::OpenKeyFile(const QString& file) {
    const std::optional<QString> key = ReadTextFile(file);
    if (!key) return false;
    IdentityKey = *key;
    setStatusText(1, QStringLiteral("正在解析特征文件..."));
    // A restart of the repeat timer sends the new key to the status channel.
    statusChannel.Timer_PostRepeat.start();
    return true;
}

bool Client::SaveKeyFile(const QString& file) {
    if (!SaveTextFile(file, IdentityKey)) return false;
    // The file stands for the account: only its owner may read it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    m_boxes.message(QStringLiteral("您可以在其他机器上通过导入此文件继续使用当前账号!") +
                        QStringLiteral("\r\n\r\n") +
                        QStringLiteral("此文件可能会给您的账号带来安全隐患，请勿泄漏给任何人！"),
                    QStringLiteral("保存特征文件成功"), MessageBoxes::Icon::Information);
    return true;
}

void Client::Quit() {
    Q_EMIT loggingOut();
    Timer3.start();
    statusChannel.queueLogout();
}

void Client::LaDoubleClick(int index) {
    if (index != 1) return;
    // Only a double click on the status line, while not connected in SERVER mode, makes a new
    // relay connection.
    if (!relay.connected() && ConnectionMode == QLatin1String("SERVER")) relay.ConnToServer();
}

void Client::EndAtOnce() {
    if (m_exiting) return;
    m_exiting = true;
    stopConnections();
    Q_EMIT exitRequested();
}

void Client::stopConnections() {
    Timer3.stop();
    Timer_Check.stop();
    relay.Timer_WinMain.stop();
    statusChannel.Timer2.stop();
    statusChannel.Timer_PostRepeat.stop();
    statusChannel.Timer_Update.stop();
}

} // namespace kovani
