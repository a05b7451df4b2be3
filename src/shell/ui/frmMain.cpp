/*
 * Builds and runs the client's main window: the face picture with two text lines, the visitor list
 * seen through an icon proxy, a hidden account tree, a bottom tool bar, the main menu and the tray
 * icon. The constructor only builds widgets and connections. create() must run afterwards to
 * register this window as the visitor rules' notifier, open the listener, place and show the
 * window and start the 20 ms edge-hiding timer. Sizes and positions come in twips from MainLayout,
 * EdgeHiding and AccountViewSwitch and become pixels through px() and twips(), using the screen's
 * horizontal DPI. Menu entries and buttons either call the Client directly or emit request signals
 * for windows that other parts provide.
 */
#include "shell/ui/frmMain.h"

#include "common/Twips.h"
#include "common/ui/Desktop.h"
#include "diagnostics/ClientRunState.h"
#include "diagnostics/ui/frmDebug.h"
#include "shell/EdgeHiding.h"
#include "shell/MainLayout.h"
#include "shell/Sounds.h"
#include "shell/UnreadFlashing.h"
#include "shell/ui/QtSoundOutput.h"
#include "shell/ui/ShellIcons.h"
#include "shell/ui/VisitorListIcons.h"
#include "shell/ui/frmTip.h"
#include "startup/Client.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace kovani {

// Used both as the window title in create() and as the tray icon's tool tip.
const QString frmMain::kCaption = QStringLiteral("Tesalo - Online");

namespace {
// Property name set on every menu action; it holds the same entry name as the action's object
// name.
constexpr auto kEntryName = "entryName";
// The account tree's entries carry their key here; "None" marks the usage notes of an empty tree.
constexpr int kAccountKeyRole = Qt::UserRole;
} // namespace

// Nothing is shown, placed or listening after this; that waits for create(). m_unread is built
// from the client's visitor table in the initialiser list, so its signals can already be connected
// at the end of the body.
frmMain::frmMain(Client& client, QWidget* parent)
    : QWidget(parent), m_client(client), m_unread(std::make_unique<UnreadFlashing>(client.visitorTable)) {
    setObjectName(QStringLiteral("frmMain"));
    // Read once. It decides the window flags here, and later whether minimising or closing sends
    // the window to the tray.
    m_hasTray = QSystemTrayIcon::isSystemTrayAvailable();
    // It lives in the tray, not in the task bar; without a tray the task bar is its only way back.
    setWindowFlags(m_hasTray
                       ? Qt::Window | Qt::Tool | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                       : Qt::Window);
    m_normalIcon = ShellIcons::application();
    m_blankIcon = ShellIcons::blank();
    setWindowIcon(m_normalIcon);
    setMouseTracking(true);

    Face = new QLabel(this);
    Face->setObjectName(QStringLiteral("Face"));
    Face->setScaledContents(true);
    Face->setCursor(Qt::PointingHandCursor);
    Face->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        La[i] = new QLabel(this);
        La[i]->setObjectName(QStringLiteral("La%1").arg(i));
    }
    QFont nameFont = La[0]->font();
    nameFont.setBold(true);
    La[0]->setFont(nameFont);
    // A slightly smaller status line keeps both lines beside the face picture.
    QFont statusFont = La[1]->font();
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.9);
    La[1]->setFont(statusFont);
    QPalette grey = La[1]->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    La[1]->setPalette(grey);
    La[1]->installEventFilter(this);
    // Client::setStatusText already reduces the line to 0 or 1, and the mask here keeps the index
    // in range for any value. arrange() runs again because the name label's height moves the
    // status line.
    connect(&m_client, &Client::statusTextChanged, this, [this](int line, const QString& text) {
        La[line & 1]->setText(text);
        arrange();
    });

    UserList = new QTreeView(this);
    UserList->setObjectName(QStringLiteral("UserList"));
    // The proxy's parent is the list view, so it goes away with the view; the source model belongs
    // to the client.
    auto* icons = new VisitorListIcons(UserList);
    icons->setSourceModel(&client.visitorList);
    UserList->setModel(icons);
    UserList->setHeaderHidden(true);
    UserList->setRootIsDecorated(false);
    UserList->setItemsExpandable(false);
    UserList->setUniformRowHeights(true);
    UserList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UserList->setExpandsOnDoubleClick(false);
    // No highlight of the selected entry while the list has no focus.
    QPalette listPalette = UserList->palette();
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Inactive, QPalette::Base));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Inactive, QPalette::Text));
    UserList->setPalette(listPalette);
    connect(UserList, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // The proxy row goes straight to the roster, because an identity proxy keeps the same rows
        // as the client's visitor list.
        if (index.isValid()) m_client.visitorRoster.UserListDoubleClick(index.row());
    });

    AccountList = new QTreeView(this);
    AccountList->setObjectName(QStringLiteral("AccountList"));
    AccountList->setHeaderHidden(true);
    // Stays hidden until the 账户 button swaps it in for UserList; arrange() gives both views one
    // rectangle.
    AccountList->hide();

    BottomBar = new QFrame(this);
    BottomBar->setObjectName(QStringLiteral("BottomBar"));
    BottomBar->setFrameShape(QFrame::NoFrame);
    Toolbar1 = new QToolBar(BottomBar);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->move(1, 1);

    buildMenu();
    buildToolbar();

    // The timer is only configured here. create() starts it, ShowMain stops it, and a mouse move
    // over the window starts it again.
    Timer1.setInterval(20);
    connect(&Timer1, &QTimer::timeout, this, &frmMain::Timer1Tick);
    // UnreadFlashing flashes the tray by switching it between the normal and the blank icon.
    connect(m_unread.get(), &UnreadFlashing::trayIconChanged, this, &frmMain::setTrayBlank);
    connect(m_unread.get(), &UnreadFlashing::openDialogRequested, this,
            [this](const QString& key) { m_client.visitorRoster.OpenDialog(key); });
}

// The notifier is cleared only while the client still points at this window, so a later notifier
// is left in place. Both windows are QPointers, so one that Qt already destroyed reads as null and
// deleting it does nothing.
frmMain::~frmMain() {
    if (m_client.visitorHooks.notifier == this) m_client.visitorHooks.notifier = nullptr;
    if (cSysTray1) cSysTray1->hide();
    delete m_tip;
    delete m_debug;
}

// Horizontal logical DPI of the window's screen, falling back to the primary screen, then to 96
// when there is no screen at all.
double frmMain::dotsPerInch() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}

int frmMain::px(int twipsValue) const {
    return twipsToPixels(twipsValue, dotsPerInch());
}
int frmMain::twips(int pixels) const {
    return pixelsToTwips(pixels, dotsPerInch());
}

QRect frmMain::screenRect() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen, a 1024×768 area at the origin stands in for it, so placement still has
    // numbers to use.
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Creation has an order. The list is reset and the notifier set first. If the operator cancels the
// port-in-use box, it returns false before any window is shown. Size and position are set before
// show(), and the frame correction only after it.
bool frmMain::create() {
    // The visitor list with its header entry, and this window as the visitor rules' notices and sounds.
    m_client.visitorList.reset();
    m_client.visitorHooks.notifier = this;
    if (!m_client.OpenListener()) return false;

    setWindowTitle(kCaption);
    m_accountView = AccountViewSwitch(twipsPerPixel(dotsPerInch()));
    const QRect screen = screenRect();
    const QSize outer(px(MainLayout::kInitialWidth), px(MainLayout::kInitialHeight));
    // Placement is worked in twips and then converted. At 96 dpi (15 twips per pixel), a
    // 1920-pixel-wide screen is 28800 twips, and the twips position MainLayout returns is turned
    // back into pixels and offset by the screen's top-left corner.
    const QPoint at =
        MainLayout::initialPosition(QSize(twips(screen.width()), twips(screen.height())),
                                    QSize(MainLayout::kInitialWidth, MainLayout::kInitialHeight));
    resize(outer);
    move(screen.topLeft() + QPoint(px(at.x()), px(at.y())));
    loadFace();
    m_client.setStatusText(0, QStringLiteral("在线客服"));
    buildTray();
    // A placeholder status line that stays until the account information comes in.
    m_client.setStatusText(1, QStringLiteral("正在获取账号信息..."));
    // server.xml is looked for in the working directory, not the application folder.
    m_client.PrepareConnections(QDir::currentPath());
    // From here on, mouse moves may restart Timer1.
    m_created = true;
    arrange();
    Timer1.start();
    show();
    // The frame is known once the window is on the screen; the outer size is what the layout means.
    const QSize frame = frameGeometry().size() - size();
    if (!frame.isEmpty()) resize(outer - frame);
    return true;
}

void frmMain::importKeyFile() {
    // An empty name means the dialog was cancelled; nothing is imported then.
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("导入特征文件"), QString(),
                                                      QStringLiteral("Tesalo特征文件(*.kvk)"));
    if (!file.isEmpty()) m_client.OpenKeyFile(file);
}

void frmMain::exportKeyFile() {
    const QString file =
        QFileDialog::getSaveFileName(this, QStringLiteral("保存特征文件"), m_client.account.UserId,
                                     QStringLiteral("Tesalo特征文件(*.kvk)"));
    if (!file.isEmpty()) m_client.SaveKeyFile(file);
}

void frmMain::loadFace() {
    // face.gif is looked for in the application folder. A missing or unreadable file falls back to
    // the drawn default face at the screen's device pixel ratio.
    const QString file = m_client.pathInApp(QStringLiteral("face.gif"));
    QPixmap face;
    if (QFile::exists(file)) face.load(file);
    if (face.isNull()) face = ShellIcons::defaultFace(devicePixelRatioF());
    Face->setPixmap(face);
}

void frmMain::buildMenu() {
    MainMenu = new QMenu(QStringLiteral("主菜单"), this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    struct Entry {
        const char* name;
        QString caption;
        std::function<void()> action;
    };
    // The menu follows this order exactly; an entry with a null name becomes a separator. The tab
    // numbers are those of settingsWindowRequested.
    const std::vector<Entry> entries = {
        {"ShowMain", QStringLiteral("显示主窗口"), [this] { ShowMain(); }},
        {nullptr, {}, {}},
        {"ViewShareDir", QStringLiteral("查看共享目录"), [this] { Q_EMIT shareFolderRequested(); }},
        {"UpdateShare", QStringLiteral("更新共享资源列表"), [this] { Q_EMIT shareListingRequested(); }},
        {nullptr, {}, {}},
        {"ConfigSet", QStringLiteral("基本信息设置"), [this] { Q_EMIT settingsWindowRequested(1); }},
        {"GetCode", QStringLiteral("获取网页嵌入代码"), [this] { Q_EMIT settingsWindowRequested(4); }},
        {"ViewHistory", QStringLiteral("查看聊天记录"), [this] { Q_EMIT historyViewerRequested(); }},
        {"SkinSel", QStringLiteral("皮肤管理器"), [this] { Q_EMIT settingsWindowRequested(3); }},
        {nullptr, {}, {}},
        {"OpenKeyFile", QStringLiteral("导入特征文件"), [this] { importKeyFile(); }},
        {"SaveKeyFile", QStringLiteral("保存特征文件"), [this] { exportKeyFile(); }},
        {nullptr, {}, {}},
        {"MyDebug", QStringLiteral("运行状态分析"),
         [this] {
             // The debug window is made only on first use; after that each call shows, raises and
             // focuses the same window.
             frmDebug& window = debugWindow();
             window.show();
             window.raise();
             window.activateWindow();
         }},
        {"TheHelp", QStringLiteral("使用帮助"),
         [this] {
             // The help page is taken to sit under the configured Url.
             OpenWithExplorer(m_client.settings.Url + QStringLiteral("help.htm"), m_client.appFolder());
         }},
        {"CheckNewVer", QStringLiteral("检查最新版本"), [this] { Q_EMIT updateWindowRequested(); }},
        {"MyHome", QStringLiteral("Tesalo主页"),
         [this] { OpenWithExplorer(m_client.settings.Url, m_client.appFolder()); }},
        {nullptr, {}, {}},
        {"Quit", QStringLiteral("注销退出"), [this] { m_client.Quit(); }},
    };
    for (const Entry& entry : entries) {
        if (!entry.name) {
            MainMenu->addSeparator();
            continue;
        }
        QAction* action = MainMenu->addAction(entry.caption);
        action->setObjectName(QLatin1String(entry.name));
        // Both the object name and the property carry the entry name; menuEntry() searches by the
        // object name.
        action->setProperty(kEntryName, QLatin1String(entry.name));
        connect(action, &QAction::triggered, this, entry.action);
    }
}

QAction* frmMain::menuEntry(const QString& name) const {
    // Linear search that returns the first action whose object name matches.
    for (QAction* action : MainMenu->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

void frmMain::buildToolbar() {
    // Text under the icons keeps all four buttons inside the narrow window.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // 20×20 icons with text underneath, as the comment above requires.
    Toolbar1->setIconSize(QSize(20, 20));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    const struct {
        const char* key;
        QString caption;
        QIcon icon;
    } buttons[] = {
        {"Menu", QStringLiteral("菜单"), ShellIcons::menu()},
        {"Code", QStringLiteral("代码"), ShellIcons::code()},
        {"Kefu", QStringLiteral("客服"), ShellIcons::kefu()},
        {"Account", QStringLiteral("账户"), ShellIcons::account()},
    };
    for (const auto& button : buttons) {
        QAction* action = Toolbar1->addAction(button.icon, button.caption);
        const QString key = QLatin1String(button.key);
        action->setObjectName(key);
        // The key is captured by value, so each button's lambda keeps its own key string.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1ButtonClick(key); });
        // "菜单" answers the right mouse button as well.
        if (key == QLatin1String("Menu")) Toolbar1->widgetForAction(action)->installEventFilter(this);
    }
}

void frmMain::buildTray() {
    // Returns without a tray, and also when the icon already exists, so a second call never adds a
    // second icon.
    if (!m_hasTray || cSysTray1) return;
    cSysTray1 = new QSystemTrayIcon(m_normalIcon, this);
    cSysTray1->setToolTip(kCaption);
    // The tray's context menu is the same MainMenu that the tool bar pops up.
    cSysTray1->setContextMenu(MainMenu);
    connect(cSysTray1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) trayDoubleClick();
    });
    cSysTray1->show();
}

void frmMain::setTrayBlank(bool blank) {
    if (cSysTray1) cSysTray1->setIcon(blank ? m_blankIcon : m_normalIcon);
}

void frmMain::trayDoubleClick() {
    // UnreadFlashing gets the double click first. If it returns true, the main window is left as
    // it is.
    if (!m_unread->trayDoubleClick()) ShowMain();
}

// Brings the window back: it restores, shows and focuses it, then pulls it out if edge hiding left
// it partly off the screen. The frame, in screen-relative twips, goes to
// EdgeHiding::shownPosition, and the window moves only when the answer differs. Timer1 stops, so
// nothing hides the window again until the next mouse move over it.
void frmMain::ShowMain() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    const QRect screen = screenRect();
    const QRect frame = frameGeometry().translated(-screen.topLeft());
    const QRect window(twips(frame.x()), twips(frame.y()), twips(frame.width()), twips(frame.height()));
    const QPoint shown = EdgeHiding::shownPosition(window, twips(screen.width()));
    if (shown != window.topLeft()) move(screen.topLeft() + QPoint(px(shown.x()), px(shown.y())));
    Timer1.stop();
}

void frmMain::Timer1Tick() {
    // "主面板靠近屏幕边缘时自动隐藏" switched off keeps the window where the operator put it.
    if (m_client.settings.AutoHide == 0) return;
    const QRect screen = screenRect();
    const QRect frame = frameGeometry().translated(-screen.topLeft());
    EdgeHiding::Input in;
    // The cursor and in.rect stay in screen-relative pixels, while in.window and in.screenWidth
    // are in twips; twipsPerPixel lets EdgeHiding relate the two.
    in.cursor = QCursor::pos(this->screen()) - screen.topLeft();
    in.rect = frame;
    in.window = QRect(twips(frame.x()), twips(frame.y()), twips(frame.width()), twips(frame.height()));
    in.screenWidth = twips(screen.width());
    in.twipsPerPixel = twipsPerPixel(dotsPerInch());
    // Only a visible window in its normal state counts; a minimised or maximised one reports false
    // here.
    in.normalAndVisible = isVisible() && !isMinimized() && !isMaximized();
    const auto next = EdgeHiding::tick(in);
    // An empty result means the window stays where it is.
    if (!next) return;
    const QPoint target = screen.topLeft() + QPoint(px(next->x()), px(next->y()));
    if (target != pos()) move(target);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    // m_created keeps mouse moves before create() from starting edge hiding.
    if (m_created && !Timer1.isActive()) Timer1.start();
    QWidget::mouseMoveEvent(event);
}

void frmMain::Toolbar1ButtonClick(const QString& key) {
    if (key == QLatin1String("Menu")) {
        popUpMenuAboveToolbar();
    } else if (key == QLatin1String("Config")) {
        Q_EMIT settingsWindowRequested(1);
    } else if (key == QLatin1String("Code")) {
        Q_EMIT settingsWindowRequested(4);
    } else if (key == QLatin1String("Kefu")) {
        // AccountViewSwitch answers with a new outer width in twips, or with nothing when the
        // width should stay as it is.
        if (const auto width = m_accountView.showVisitors(twips(frameGeometry().width())))
            setWidthTwips(*width);
        UserList->show();
        AccountList->hide();
    } else if (key == QLatin1String("Account")) {
        if (const auto width =
                m_accountView.showAccounts(twips(frameGeometry().width()), accountTreeHoldsOnlyNotes()))
            setWidthTwips(*width);
        UserList->hide();
        AccountList->show();
    }
}

bool frmMain::accountTreeHoldsOnlyNotes() const {
    // True only when the first row's key is "None", that is, the tree holds only the usage notes.
    // With no model or no rows it is false.
    const QAbstractItemModel* model = AccountList->model();
    return model && model->rowCount() > 0 &&
           model->index(0, 0).data(kAccountKeyRole).toString() == QLatin1String("None");
}

void frmMain::setWidthTwips(int width) {
    // The width is kept as an outer width. At 15 twips per pixel, 3000 twips is 200 px; with an 8
    // px frame the client area becomes 192 px.
    const int frameWidth = frameGeometry().width() - this->width();
    resize(px(width) - frameWidth, height());
}

void frmMain::popUpMenuAboveToolbar() {
    // The menu's bottom edge is placed at the list's bottom edge, just above the tool bar.
    const QPoint bottomLeft = UserList->mapToGlobal(QPoint(0, UserList->height()));
    MainMenu->popup(bottomLeft - QPoint(0, MainMenu->sizeHint().height()));
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The outer size is checked against MainLayout's limits. If it is clamped, the client area is
    // resized and the method returns; that resize brings another resizeEvent, which then arranges
    // at the allowed size.
    const QSize frame = frameGeometry().size() - size();
    const QSize outer(twips(frameGeometry().width()), twips(frameGeometry().height()));
    const QSize limited = MainLayout::limitedSize(outer);
    if (limited != outer) {
        resize(QSize(px(limited.width()), px(limited.height())) - frame);
        return;
    }
    arrange();
}

void frmMain::arrange() {
    // Every rectangle comes from MainLayout in twips and is converted here. Both lists get the
    // same rectangle, since only one of them is shown at a time.
    const QSize client(twips(width()), twips(height()));
    const int barHeight = twips(Toolbar1->sizeHint().height() + 2);

    Face->setGeometry(px(MainLayout::face().x()), px(MainLayout::face().y()), px(MainLayout::face().width()),
                      px(MainLayout::face().height()));
    const QPoint name = MainLayout::nameLine();
    // The labels fill the width to the right margin, never less than zero on a very narrow window.
    const int textWidth = qMax(0, width() - px(name.x()) - px(MainLayout::kMargin));
    La[0]->setGeometry(px(name.x()), px(name.y()), textWidth, La[0]->sizeHint().height());
    // The status line's place depends on the name label's height, so La[0] is placed first.
    const QPoint status = MainLayout::statusLine(twips(La[0]->height()));
    La[1]->setGeometry(px(status.x()), px(status.y()), textWidth, La[1]->sizeHint().height());

    const QRect bar = MainLayout::bottomBar(client, barHeight);
    BottomBar->setGeometry(px(bar.x()), px(bar.y()), px(bar.width()), px(bar.height()));
    // One pixel narrower, because the tool bar sits at x = 1 inside the bar.
    Toolbar1->resize(BottomBar->width() - 1, Toolbar1->sizeHint().height());
    const QRect list = MainLayout::list(client, barHeight);
    const QRect listPx(px(list.x()), px(list.y()), px(list.width()), px(list.height()));
    UserList->setGeometry(listPx);
    AccountList->setGeometry(listPx);
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimised, it goes to the tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_hasTray)
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) hide();
        });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Once the client is exiting, the close goes through so the window really closes.
    if (m_client.exiting()) {
        event->accept();
        return;
    }
    // Closing only hides it; without a tray it is minimised so the task bar can bring it back.
    event->ignore();
    if (m_hasTray)
        hide();
    else
        showMinimized();
}

// A release on the face opens settings tab 2. A double click on the status line goes to the
// client. A right press on the menu button opens the menu and is consumed; a left press passes on,
// so the button's own click still works.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Face && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT settingsWindowRequested(2);
    } else if (watched == La[1] && event->type() == QEvent::MouseButtonDblClick) {
        m_client.LaDoubleClick(1);
    } else if (event->type() == QEvent::MouseButtonPress && watched != Face && watched != La[1]) {
        // The tool bar's "菜单" button: the right button pops the menu up as the left one does.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            popUpMenuAboveToolbar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Made on first use, without a parent; it gets this window's icon, and its visitor requests open
// the visitor's dialog.
frmTip& frmMain::tip() {
    if (!m_tip) {
        m_tip = new frmTip;
        m_tip->setWindowIcon(windowIcon());
        connect(m_tip, &frmTip::openVisitorRequested, this,
                [this](const QString& key) { m_client.visitorRoster.OpenDialog(key); });
    }
    return *m_tip;
}

frmDebug& frmMain::debugWindow() {
    if (!m_debug) {
        // The run state is made once and kept, even if the debug window is later destroyed and
        // made again.
        if (!m_runState) m_runState = std::make_unique<ClientRunState>(m_client);
        m_debug = new frmDebug(*m_runState, m_client.boxes(), this);
    }
    return *m_debug;
}

void frmMain::setSoundOutput(std::unique_ptr<SoundOutput> output) {
    // The Sounds object is built on the current output, so it is dropped before the old output is
    // replaced. The next PlayWav builds it again on the new output.
    m_sounds.reset();
    m_soundOutput = std::move(output);
}

void frmMain::PlayWav(const QString& name) {
    // Without an output set, the Qt one is made on first use, and Sounds after it.
    if (!m_soundOutput) m_soundOutput = std::make_unique<QtSoundOutput>();
    if (!m_sounds)
        m_sounds = std::make_unique<Sounds>(m_client.settings, m_client.appFolder(), *m_soundOutput);
    m_sounds->PlayWav(name);
}

void frmMain::OpenTip(const QString& text) {
    tip().OpenTip(text);
}

void frmMain::StartMsgCount() {
    // Started only when idle, so repeated notices do not restart its interval.
    if (!m_unread->Timer_MsgCount.isActive()) m_unread->Timer_MsgCount.start();
}

} // namespace kovani
