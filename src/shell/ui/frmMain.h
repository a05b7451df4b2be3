// The main window: face, name and status lines, visitor list, tool bar, main menu, tray icon and edge
// hiding; it also gives the visitor rules their notices, sounds and unread flashing.
#pragma once
#include "shell/AccountViewSwitch.h"
#include "visitors/Notifier.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolBar;
class QTreeView;

namespace kovani {

class Client;
class SoundOutput;
class Sounds;
class UnreadFlashing;
class frmDebug;
class frmTip;
class ClientRunState;

class frmMain : public QWidget, public Notifier {
    Q_OBJECT
public:
    static const QString kCaption;

    explicit frmMain(Client& client, QWidget* parent = nullptr);
    ~frmMain() override;

    // Runs the creation steps in order; false when the operator chose to end the program.
    bool create();
    void ShowMain();

    // La[0]: the operator's name, La[1]: the status line.
    QLabel* La[2] = {nullptr, nullptr};
    QLabel* Face = nullptr;
    QTreeView* UserList = nullptr;
    QTreeView* AccountList = nullptr; // the account tree's place; its content comes with the account manager
    QFrame* BottomBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QMenu* MainMenu = nullptr;
    QSystemTrayIcon* cSysTray1 = nullptr; // none on a desktop without a tray

    // Edge hiding, 20 ms, running from creation.
    QTimer Timer1;
    void Timer1Tick();

    // A tool bar button by key: "Menu", "Config", "Code", "Kefu", "Account".
    void Toolbar1ButtonClick(const QString& key);
    // The main menu's entry of that name ("ShowMain", "MyDebug", ...); nullptr for a separator or none.
    QAction* menuEntry(const QString& name) const;
    void trayDoubleClick();
    void loadFace();
    // "导入特征文件" and "保存特征文件": the file dialogs, then the client's import or export.
    void importKeyFile();
    void exportKeyFile();

    UnreadFlashing& unreadFlashing() { return *m_unread; }
    frmTip& tip();
    frmDebug& debugWindow();
    // Tests and other platforms may put their own sound device in place.
    void setSoundOutput(std::unique_ptr<SoundOutput> output);

    // Notifier
    void PlayWav(const QString& name) override;
    void OpenTip(const QString& text) override;
    void StartMsgCount() override;

Q_SIGNALS:
    // Windows that other parts of the client provide: the settings window on a tab (1 系统设置, 2 face and
    // icons, 3 皮肤界面, 4 获取代码), the history viewer, the update window, the shared folder.
    void settingsWindowRequested(int tab);
    void historyViewerRequested();
    void updateWindowRequested();
    void shareFolderRequested();
    void shareListingRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
private:
    void buildMenu();
    void buildToolbar();
    void buildTray();
    void arrange();
    void popUpMenuAboveToolbar();
    void setTrayBlank(bool blank);
    void setWidthTwips(int width);
    bool accountTreeHoldsOnlyNotes() const;
    double dotsPerInch() const;
    int px(int twips) const;
    int twips(int pixels) const;
    QRect screenRect() const;

    Client& m_client;
    bool m_hasTray = false;
    bool m_created = false;
    QIcon m_normalIcon;
    QIcon m_blankIcon;
    AccountViewSwitch m_accountView;
    std::unique_ptr<UnreadFlashing> m_unread;
    std::unique_ptr<SoundOutput> m_soundOutput;
    std::unique_ptr<Sounds> m_sounds;
    std::unique_ptr<ClientRunState> m_runState;
    QPointer<frmTip> m_tip;
    QPointer<frmDebug> m_debug;
};

} // namespace kovani
