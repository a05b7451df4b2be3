// The client as the program builds it (Client, chat windows, main window) inside a test process, on
// an application folder, so a test can drive its windows.
#pragma once
#include "support/FakeDiskIdentifier.h"
#include "support/ScriptedMessageBoxes.h"

#include <memory>

namespace kovani {
class Client;
class DialogWindows;
class frmDialog;
class frmMain;
} // namespace kovani

namespace kovani::test {

class InProcessClient {
public:
    // Reads the settings of appFolder; the disks give `diskSerial`.
    explicit InProcessClient(const QString& appFolder,
                             const QString& diskSerial = QStringLiteral("in-process-client"));
    ~InProcessClient();

    // Creates the main window, which opens the listener and starts the login; server.xml is read from
    // appFolder, as from the program's working directory. False when creation ended the client.
    bool start();

    Client& client() { return *m_client; }
    DialogWindows& chatWindows() { return *m_chatWindows; }
    frmMain& mainWindow() { return *m_mainWindow; }
    // The chat window of a visitor, once one is open.
    frmDialog* chatWindow(const QString& visitorNumber) const;

    ScriptedMessageBoxes boxes;

private:
    QString m_appFolder;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<DialogWindows> m_chatWindows;
    std::unique_ptr<frmMain> m_mainWindow;
};

} // namespace kovani::test
