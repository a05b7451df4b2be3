/*
 * Builds the client with the test's scripted message boxes, the settings of the application folder
 * and a fake disk identifier. Its visitor hooks get the chat windows. The main window exists only
 * after start().
 */
#include "support/InProcessClient.h"

#include "chat/ui/DialogWindows.h"
#include "shell/ui/frmMain.h"
#include "startup/Client.h"

#include <QDir>

namespace kovani::test {

// boxes is declared before m_client, so it is already constructed when Client takes it.
InProcessClient::InProcessClient(const QString& appFolder, const QString& diskSerial)
    : m_appFolder(appFolder), m_client(std::make_unique<Client>(appFolder, boxes)),
      m_chatWindows(std::make_unique<DialogWindows>(*m_client)) {
    m_client->settings = Settings::load(appFolder);
    m_client->setDiskIdentifier(std::make_unique<FakeDiskIdentifier>(diskSerial));
    m_client->visitorHooks.chatWindows = m_chatWindows.get();
}

InProcessClient::~InProcessClient() {
    // As at the end of the program: the chat windows save their histories before the client goes.
    m_mainWindow.reset();
    m_chatWindows.reset();
    m_client.reset();
}

bool InProcessClient::start() {
    m_mainWindow = std::make_unique<frmMain>(*m_client);
    const QString previous = QDir::currentPath();
    // server.xml is read from the working directory, so the folder is made current only for
    // create() and the previous directory is restored.
    QDir::setCurrent(m_appFolder);
    const bool created = m_mainWindow->create();
    QDir::setCurrent(previous);
    return created;
}

frmDialog* InProcessClient::chatWindow(const QString& visitorNumber) const {
    // Windows are keyed by "V" and the number, e.g. "7" looks up "V7".
    return m_chatWindows->find(QStringLiteral("V") + visitorNumber);
}

} // namespace kovani::test
