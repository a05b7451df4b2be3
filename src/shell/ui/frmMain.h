// The main window: caption "Tesalo - Online", name and status lines, and the creation steps of the client.
#pragma once
#include <QWidget>

class QLabel;

namespace kovani {

class Client;

class frmMain : public QWidget {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit frmMain(Client& client, QWidget* parent = nullptr);

    // Runs the creation steps in order; false when the operator chose to end the program.
    bool create();
    void ShowMain();

    // La[0]: the operator's name, La[1]: the status line.
    QLabel* La[2] = {nullptr, nullptr};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Client& m_client;
};

} // namespace kovani
