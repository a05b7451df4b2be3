#include "startup/Client.h"

namespace kovani {

Client::Client(const QString& appFolder, MessageBoxes& boxes, QObject* parent)
    : QObject(parent),
      searchRules(appFolder + QStringLiteral("/Plugins/search.xml"), QStringLiteral(":/data/search.xml")),
      visitorRoster(visitorTable, visitorList, settings, visitorHooks),
      dispatcher(visitorTable, visitorRoster, searchRules, settings, visitorHooks),
      readBinding(visitorTable, dispatcher), m_appFolder(appFolder), m_boxes(boxes) {
    Timer3.setInterval(5000);
    Timer3.setSingleShot(false);
    connect(&Timer3, &QTimer::timeout, this, &Client::ExitProcedure);
}

void Client::ExitProcedure() {
    if (m_exiting) return;
    m_exiting = true;
    Timer3.stop();
    settings.save(m_appFolder);
    Q_EMIT closeAllWindowsRequested();
    Q_EMIT exitRequested();
}

} // namespace kovani
