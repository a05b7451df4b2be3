#include "chat/ui/DialogWindows.h"

#include "chat/ChatSession.h"
#include "chat/ui/frmDialog.h"
#include "startup/Client.h"

namespace kovani {

DialogWindows::DialogWindows(Client& client, QObject* parent) : QObject(parent), m_client(client) {
    connect(&client, &Client::closeAllWindowsRequested, this, &DialogWindows::closeAll);
}

DialogWindows::~DialogWindows() {
    closeAll();
}

frmDialog* DialogWindows::find(const QString& key) const {
    return m_windows.value(key).data();
}

QList<frmDialog*> DialogWindows::windows() const {
    QList<frmDialog*> open;
    for (const QPointer<frmDialog>& w : m_windows)
        if (w) open << w.data();
    return open;
}

void DialogWindows::ShowDialog(const QString& key, qint16 row) {
    if (frmDialog* open = find(key)) {
        open->bringToFront();
        return;
    }
    auto* window = new frmDialog(m_client);
    m_windows.insert(key, window);
    m_openingOrder.removeAll(key);
    m_openingOrder << key;
    // While a window of this key exists no other is made for it, so the entry is the dying window. It is not
    // read here: a frmDialog pointer to an object in its destructor is no longer a frmDialog.
    connect(window, &QObject::destroyed, this, [this, key] {
        m_windows.remove(key);
        m_openingOrder.removeAll(key);
    });
    window->session().Key = key;
    window->SetClient(row);
    window->show();
}

QStringList DialogWindows::titles() const {
    QStringList open;
    for (const QString& key : m_openingOrder)
        if (const frmDialog* w = find(key)) open << w->windowTitle();
    return open;
}

void DialogWindows::closeAll() {
    for (frmDialog* w : windows())
        w->close();
}

} // namespace kovani
