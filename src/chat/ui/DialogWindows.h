// The open chat windows, one per key "V" + visitor number; OpenDialog reaches them through ChatWindows.
#pragma once
#include "visitors/ChatWindows.h"

#include <QHash>
#include <QObject>
#include <QPointer>

namespace kovani {

class Client;
class frmDialog;

class DialogWindows : public QObject, public ChatWindows {
    Q_OBJECT
public:
    explicit DialogWindows(Client& client, QObject* parent = nullptr);
    ~DialogWindows() override;

    void ShowDialog(const QString& key, qint16 row) override;
    QStringList titles() const override;
    frmDialog* find(const QString& key) const;
    QList<frmDialog*> windows() const;
    // Closes every window; each saves its history.
    void closeAll();

private:
    Client& m_client;
    QHash<QString, QPointer<frmDialog>> m_windows;
    QStringList m_openingOrder; // keys of the open windows, oldest first
};

} // namespace kovani
