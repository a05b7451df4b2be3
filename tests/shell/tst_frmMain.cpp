// The main window on a desktop without a tray: elements, menu and tool bar, resize, close, the account
// view's width, the visitor list, notices and sounds through the visitor rules, and the run-state window.
#include "diagnostics/ui/frmDebug.h"
#include "shell/SoundOutput.h"
#include "shell/UnreadFlashing.h"
#include "shell/ui/frmMain.h"
#include "shell/ui/frmTip.h"
#include "startup/Client.h"
#include "support/RecordingVisitorHooks.h"
#include "support/ScriptedMessageBoxes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

using namespace kovani;

namespace {

// Appends file paths, and "clip" for built-ins, to a list the test owns. It never reports playing,
// so built-in clips are never suppressed.
class RecordingSoundOutput : public SoundOutput {
public:
    QStringList* played;
    explicit RecordingSoundOutput(QStringList* log) : played(log) {}
    void playFileAsync(const QString& path) override { *played << path; }
    void playClipSync(const QByteArray&) override { *played << QStringLiteral("clip"); }
    bool isPlaying() const override { return false; }
};

// For example, the 40 margin is qRound(2.667) = 3 pixels and the 3660 width is 244 pixels.
int tw(int twips) {
    return qRound(twips / 15.0);
} // the offscreen screen has 96 dots per inch

// Sizes of the layout are outer sizes, frame included.
QSize outer(const QWidget& w) {
    // Layout sizes are compared against the frame geometry, which includes the window frame.
    return w.frameGeometry().size();
}
// Subtracts the frame's extra width and height so that the outer size, not the client size, ends
// up at the given value.
void resizeOuter(QWidget& w, QSize size) {
    w.resize(size - (outer(w) - w.size()));
}

} // namespace

// Each test gets a new client and window. The temporary folder and the scripted message boxes live
// as long as the test object, so they are shared by all tests.
class TestFrmMain : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    test::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<frmMain> m_window;
    // Stands in for both the chat windows and the peers, recording calls such as "ShowDialog V1001
    // 1".
    test::RecordingVisitorHooks m_hooks;
    QStringList m_sounds;

    // Fills a new row and then hands it to the roster. The roster is what puts it in the list and
    // triggers the sound and notice rules. The first visitor gets row 1 and therefore address
    // 10.0.0.1.
    qint16 addVisitor(const QString& number, const QString& location) {
        const qint16 row = m_client->visitorTable.append(number);
        m_client->visitorTable.row(row)->location = location;
        m_client->visitorTable.row(row)->ip = QStringLiteral("10.0.0.%1").arg(row);
        m_client->visitorTable.row(row)->displayName = location + QStringLiteral("访客");
        m_client->visitorRoster.AddVisitorNode(row);
        return row;
    }

private Q_SLOTS:
    // The hooks are installed after create(). The sound output is replaced last, so sounds raised
    // by later steps are recorded in m_sounds.
    void init() {
        m_client = std::make_unique<Client>(m_dir.path(), m_boxes);
        m_client->settings.Port = 0; // any free port
        m_window = std::make_unique<frmMain>(*m_client);
        QVERIFY(m_window->create());
        m_client->visitorHooks.chatWindows = &m_hooks;
        m_client->visitorHooks.peers = &m_hooks;
        m_sounds.clear();
        m_hooks.calls.clear();
        m_window->setSoundOutput(std::make_unique<RecordingSoundOutput>(&m_sounds));
    }
    // The window is destroyed before the client it was built on.
    void cleanup() {
        m_window.reset();
        m_client.reset();
    }

    // The initial outer size of 3660x7680 twips is 244x512 pixels. Both lists share one rectangle,
    // and only the visitor list is shown. The first row of its model is the header entry.
    void createdWithItsElements() {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tesalo - Online"));
        QCOMPARE(m_window->La[0]->text(), QStringLiteral("在线客服"));
        QCOMPARE(m_window->La[1]->text(), QStringLiteral("正在获取账号信息..."));
        QCOMPARE(outer(*m_window), QSize(tw(3660), tw(7680)));
        QCOMPARE(m_window->Face->geometry(), QRect(tw(40), tw(40), tw(600), tw(600)));
        QVERIFY(m_window->UserList->isVisible());
        QVERIFY(!m_window->AccountList->isVisible());
        QCOMPARE(m_window->AccountList->geometry(), m_window->UserList->geometry());
        QCOMPARE(m_window->UserList->model()->index(0, 0).data().toString(), QStringLiteral("网站访客列表"));
        // The list ends a margin above the tool bar's strip, which ends a margin above the bottom.
        QCOMPARE(m_window->UserList->geometry().bottom() + 1 + tw(40), m_window->BottomBar->y());
        QCOMPARE(m_window->BottomBar->geometry().bottom() + 1 + tw(40), m_window->height());
    }

    // Separators are recorded as "-", so both their positions and the order of the named entries
    // are checked.
    void menuAndToolbarInOrder() {
        QStringList entries;
        for (QAction* action : m_window->MainMenu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-")
                                              : action->objectName() + QLatin1Char('=') + action->text());
        QCOMPARE(entries,
                 QStringList({"ShowMain=显示主窗口", "-", "ViewShareDir=查看共享目录",
                              "UpdateShare=更新共享资源列表", "-", "ConfigSet=基本信息设置",
                              "GetCode=获取网页嵌入代码", "ViewHistory=查看聊天记录", "SkinSel=皮肤管理器",
                              "-", "OpenKeyFile=导入特征文件", "SaveKeyFile=保存特征文件", "-",
                              "MyDebug=运行状态分析", "TheHelp=使用帮助", "CheckNewVer=检查最新版本",
                              "MyHome=Tesalo主页", "-", "Quit=注销退出"}));
        QCOMPARE(m_window->MainMenu->title(), QStringLiteral("主菜单"));
        QStringList buttons;
        for (QAction* action : m_window->Toolbar1->actions())
            buttons << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(buttons, QStringList({"Menu=菜单", "Code=代码", "Kefu=客服", "Account=账户"}));
    }

    // A request for 2000x4000 twips is raised to 3000x6000, which is 200x400 pixels. A larger size
    // is kept. The list follows the window's width minus two margins, within one pixel.
    void resizeKeepsTheMinimum() {
        resizeOuter(*m_window, QSize(tw(2000), tw(4000)));
        QCOMPARE(outer(*m_window), QSize(tw(3000), tw(6000)));
        resizeOuter(*m_window, QSize(tw(4500), tw(9000)));
        QCOMPARE(outer(*m_window), QSize(tw(4500), tw(9000)));
        QVERIFY(qAbs(m_window->UserList->width() - (m_window->width() - 2 * tw(40))) <=
                1); // rounding to pixels
    }

    // Closing only hides or minimises the window; ShowMain brings it back in the normal state.
    void closingKeepsTheWindow() {
        m_window->close();
        QVERIFY(!m_window->isVisible() || m_window->isMinimized());
        m_window->ShowMain();
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->isMinimized());
        QVERIFY(!m_window->Timer1.isActive()); // "显示主窗口" stops the edge hiding
    }

    // The notes model lives on the stack, and the view does not own it. It is detached at the end
    // so the list does not keep a pointer to it after the test returns.
    void accountViewWidensAndKefuRestores() {
        QStandardItemModel notes;
        auto* item = new QStandardItem(QStringLiteral("使用说明"));
        item->setData(QStringLiteral("None"), Qt::UserRole);
        notes.appendRow(item);
        m_window->AccountList->setModel(&notes);

        m_window->Toolbar1ButtonClick(QStringLiteral("Account"));
        QCOMPARE(outer(*m_window).width(), 367); // 5505 twips
        QVERIFY(m_window->AccountList->isVisible());
        QVERIFY(!m_window->UserList->isVisible());
        m_window->Toolbar1ButtonClick(QStringLiteral("Kefu"));
        QCOMPARE(outer(*m_window).width(), tw(3660));
        QVERIFY(m_window->UserList->isVisible());
        QVERIFY(!m_window->AccountList->isVisible());
        m_window->AccountList->setModel(nullptr);
    }

    void visitorComesOnlineWithSoundAndNotice() {
        m_client->settings.AutoTip = 1;
        addVisitor(QStringLiteral("1001"), QStringLiteral("北京"));
        QCOMPARE(m_window->UserList->model()->rowCount(), 2);
        QCOMPARE(m_sounds, QStringList{QStringLiteral("clip")});
        frmTip& tip = m_window->tip();
        QCOMPARE(tip.Msg->text(), QStringLiteral("来自北京(10.0.0.1)的访客上线了，点击这里开始交谈"));
        QVERIFY(tip.notice().Timer1.isActive());

        // A click on the notice opens the visitor's chat window.
        tip.notice().clickText();
        QCOMPARE(m_hooks.callsOf(QStringLiteral("ShowDialog")),
                 QStringList{QStringLiteral("ShowDialog V1001 1")});
    }

    // Entries are found by their displayed text, because the order of rows in the model is not
    // relied on.
    void doubleClickOnAnEntryOpensItsChatWindow() {
        m_client->settings.AutoTip = 0;
        addVisitor(QStringLiteral("1002"), QStringLiteral("上海"));
        addVisitor(QStringLiteral("1001"), QStringLiteral("北京"));
        QAbstractItemModel* model = m_window->UserList->model();
        auto rowOf = [model](const QString& text) {
            for (int i = 0; i < model->rowCount(); ++i)
                if (model->index(i, 0).data().toString() == text) return i;
            return -1;
        };
        QVERIFY(rowOf(QStringLiteral("上海访客")) >= 0);
        Q_EMIT m_window->UserList->doubleClicked(model->index(rowOf(QStringLiteral("上海访客")), 0));
        // The header entry opens nothing.
        Q_EMIT m_window->UserList->doubleClicked(model->index(rowOf(QStringLiteral("网站访客列表")), 0));
        QCOMPARE(m_hooks.callsOf(QStringLiteral("ShowDialog")),
                 QStringList{QStringLiteral("ShowDialog V1002 1")});
    }

    // With nothing unread, a tray double-click shows the hidden window and opens no chat.
    void trayDoubleClickShowsTheWindowOrTheUnreadVisitor() {
        m_client->settings.AutoTip = 0;
        const qint16 row = addVisitor(QStringLiteral("1001"), QStringLiteral("北京"));
        m_window->hide();
        m_window->trayDoubleClick();
        QVERIFY(m_window->isVisible());
        QVERIFY(m_hooks.callsOf(QStringLiteral("ShowDialog")).isEmpty());

        // After a pending message and one count tick the tray is flashing. The same double-click
        // then opens the chat instead.
        m_client->visitorTable.row(row)->pendingMessages = QStringLiteral("x");
        m_window->StartMsgCount();
        m_window->unreadFlashing().Timer_MsgCountTick();
        m_window->trayDoubleClick();
        QCOMPARE(m_hooks.callsOf(QStringLiteral("ShowDialog")),
                 QStringList{QStringLiteral("ShowDialog V1001 1")});
    }

    // The heading counts the visitors in parentheses, and each child is shown as row:number. The
    // first top-level item reports the listener's state.
    void runStateWindowListsTheVisitors() {
        m_client->settings.AutoTip = 0;
        addVisitor(QStringLiteral("1001"), QStringLiteral("北京"));
        m_window->menuEntry(QStringLiteral("MyDebug"))->trigger();
        frmDebug& debug = m_window->debugWindow();
        QVERIFY(debug.isVisible());
        QCOMPARE(debug.windowTitle(), QStringLiteral("软件调试"));
        const auto headings = debug.tree->findItems(QStringLiteral("访客变量数组(1)"), Qt::MatchExactly);
        QCOMPARE(headings.size(), 1);
        QCOMPARE(headings.at(0)->child(0)->text(0), QStringLiteral("1:1001"));
        QCOMPARE(debug.tree->topLevelItem(0)->text(0), QStringLiteral("主侦听控件:[2]侦听"));
    }

    // Quit only starts the client's Timer3 instead of ending at once. The timer is stopped so it
    // cannot fire after the test.
    void quitLogsOutAndEndsLater() {
        m_window->menuEntry(QStringLiteral("Quit"))->trigger();
        QVERIFY(m_client->Timer3.isActive());
        m_client->Timer3.stop();
    }
};

// A full application is needed because real widgets are created and shown.
QTEST_MAIN(TestFrmMain)
#include "tst_frmMain.moc"
