#include "shell/ui/frmMain.h"

#include "startup/Client.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kovani {

const QString frmMain::kCaption = QStringLiteral("Tesalo - Online");

frmMain::frmMain(Client& client, QWidget* parent) : QWidget(parent), m_client(client) {
    setObjectName(QStringLiteral("frmMain"));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        La[i] = new QLabel(this);
        La[i]->setObjectName(QStringLiteral("La%1").arg(i));
        layout->addWidget(La[i]);
        La[i]->installEventFilter(this);
    }
    layout->addStretch(1);
    connect(&m_client, &Client::statusTextChanged, this,
            [this](int line, const QString& text) { La[line]->setText(text); });
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i)
            if (watched == La[i]) m_client.LaDoubleClick(i);
    }
    return QWidget::eventFilter(watched, event);
}

bool frmMain::create() {
    if (!m_client.OpenListener()) return false;
    setWindowTitle(kCaption);
    resize(240, 520);
    m_client.setStatusText(1, QStringLiteral("正在获取账号信息..."));
    // server.xml is looked for in the working directory, not the application folder.
    m_client.PrepareConnections(QDir::currentPath());
    show();
    return true;
}

void frmMain::ShowMain() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

} // namespace kovani
