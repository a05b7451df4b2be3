// kovani: the operator's desktop client.
#include "chat/ui/DialogWindows.h"
#include "common/ui/QtMessageBoxes.h"
#include "shell/ui/frmMain.h"
#include "startup/Client.h"
#include "startup/SingleInstance.h"
#include "startup/Startup.h"
#include "startup/UnixSignals.h"

#include <QApplication>
#include <QFileInfo>

using namespace kovani;

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kovani"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString appFolder = QCoreApplication::applicationDirPath();
    const QString programName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();

    QtMessageBoxes boxes;
    SingleInstance instance(appFolder);
    Client client(appFolder, boxes);
    DialogWindows chatWindows(client);
    client.visitorHooks.chatWindows = &chatWindows;
    Startup startup(appFolder, programName, boxes);
    if (startup.run(instance, client.settings) == Startup::Outcome::End) return 0;

    frmMain mainWindow(client);
    boxes.setParentWindow(&mainWindow);
    if (!mainWindow.create()) return 0;

    instance.setMainWindowReady(true);
    QObject::connect(&instance, &SingleInstance::showRequested, &mainWindow, &frmMain::ShowMain);

    // Settings and open conversations survive the end of the desktop session and termination signals.
    UnixSignals signalWatcher;
    QObject::connect(&signalWatcher, &UnixSignals::terminationRequested, &client, &Client::ExitProcedure);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &client,
                     [&client] { client.ExitProcedure(); });
    QObject::connect(&client, &Client::closeAllWindowsRequested, &app, &QApplication::closeAllWindows);
    QObject::connect(&client, &Client::exitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
