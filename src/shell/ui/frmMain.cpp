#include "shell/ui/frmMain.h"

#include "startup/Client.h"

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
    }
    layout->addStretch(1);
}

bool frmMain::create() {
    setWindowTitle(kCaption);
    resize(240, 520);
    La[1]->setText(QStringLiteral("正在获取账号信息..."));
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
