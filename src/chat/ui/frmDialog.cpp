/*
 * The chat window. It holds a banner band, the transcript, the compose box, three toolbars and a
 * detail pane, placed by layoutParts from twips constants, and it implements the view calls its
 * ChatSession makes. SetClient loads the window once (send key, panel state, compose font,
 * transcript template, banner) before handing the visitor row to the session. Typed text leaves
 * through SendChatText and uploads through chooseFile. A chosen font is written back to the
 * settings as DialogCss. Timer1 is stopped while the template loads and is started by the
 * transcript's ready signal.
 */
#include "chat/ui/frmDialog.h"

#include "chat/ChatSession.h"
#include "chat/ui/TranscriptView.h"
#include "common/Twips.h"
#include "common/ui/Desktop.h"
#include "startup/Client.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace kovani {

namespace {
// All the layout numbers below are twips; px turns them into pixels.
int px(int twips) {
    return twipsToPixels(twips);
}
constexpr int kMargin = 40;
constexpr int kBandHeight = 570;
constexpr int kRightPaneWidth = 3000;
constexpr int kInputHeight = 1200;

// Colours are kept as 0xBBGGRR, with red in the low byte, and fromQColor reverses it: 0x0000FF is
// pure red.
QColor toQColor(quint32 value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
quint32 fromQColor(const QColor& c) {
    return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
}
} // namespace

frmDialog::frmDialog(Client& client, QWidget* parent)
    : QWidget(parent), m_client(client), m_session(new ChatSession(client, *this, this)),
      m_leftPane(new QWidget(this)), m_rightPane(new QWidget(this)) {
    setObjectName(QStringLiteral("frmDialog"));
    // Closing the window deletes it, and DialogWindows drops its entry when the window is
    // destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QApplication::windowIcon());
    setMinimumSize(px(8000), px(6000));
    resize(px(8445), px(6030));

    Toolbar1 = new QWidget(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Web2 = new QWebEngineView(Toolbar1);
    Web2->setObjectName(QStringLiteral("Web2"));
    Web2->setContextMenuPolicy(Qt::NoContextMenu);
    connect(Web2, &QWebEngineView::loadFinished, this, &frmDialog::onBannerLoaded);

    Web1 = new TranscriptView(m_leftPane);
    Web1->setObjectName(QStringLiteral("Web1"));
    // The session timer runs only once a transcript template is in place, including after each
    // reload.
    connect(Web1, &TranscriptView::ready, this, [this] { m_session->Timer1.start(); });

    InputBox = new QPlainTextEdit(m_leftPane);
    InputBox->setObjectName(QStringLiteral("InputBox"));
    InputBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter catches Return and Enter in the compose box; see eventFilter.
    InputBox->installEventFilter(this);
    tmpInput = new QLabel(m_leftPane);
    tmpInput->setObjectName(QStringLiteral("tmpInput"));

    RightInfo = new QTreeWidget(m_rightPane);
    RightInfo->setObjectName(QStringLiteral("RightInfo"));
    RightInfo->setColumnCount(3);
    RightInfo->setHeaderHidden(true);
    RightInfo->setRootIsDecorated(false);
    RightInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RightInfo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Column 0 has zero width and stays hidden. Captions go in column 1 and values in column 2.
    RightInfo->setColumnWidth(0, 0);
    RightInfo->setColumnWidth(1, px(1000));
    RightInfo->setColumnWidth(2, px(1900));
    connect(RightInfo, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { openDetailRow(RightInfo->indexOfTopLevelItem(item) + 1); });

    buildToolbars();
}

QString frmDialog::Key() const {
    return m_session->Key;
}

void frmDialog::buildToolbars() {
    QStyle* s = style();
    Toolbar2 = new QToolBar(m_leftPane);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    // Each action shows only a standard icon, with its tooltip and an object name. Only some of
    // them are connected to a handler here.
    const auto button = [this](const char* key, const QString& tip, QStyle::StandardPixmap picture) {
        QAction* a = Toolbar2->addAction(style()->standardIcon(picture), QString());
        a->setObjectName(QLatin1String(key));
        a->setToolTip(tip);
        return a;
    };
    connect(button("Font", QStringLiteral("更换字体样式"), QStyle::SP_FileDialogDetailedView),
            &QAction::triggered, this, &frmDialog::chooseFont);
    button("Smiley", QStringLiteral("发送表情"), QStyle::SP_DialogYesButton);
    Toolbar2->addSeparator();
    button("Catch", QStringLiteral("截取屏幕图像"), QStyle::SP_DesktopIcon);
    connect(button("Image", QStringLiteral("发送本地图像"), QStyle::SP_FileIcon), &QAction::triggered, this,
            [this] { chooseFile(QStringLiteral("image")); });
    connect(button("File", QStringLiteral("发送本地文件"), QStyle::SP_DirIcon), &QAction::triggered, this,
            [this] { chooseFile(QStringLiteral("file")); });
    // The Share button exists only in P2P connection mode.
    if (m_client.ConnectionMode == QLatin1String("P2P"))
        button("Share", QStringLiteral("发送共享资源"), QStyle::SP_DriveNetIcon);
    Toolbar2->addSeparator();
    button("Word", QStringLiteral("聊天常用语"), QStyle::SP_FileDialogListView);
    connect(button("Quake", QStringLiteral("发送闪屏振动"), QStyle::SP_MessageBoxWarning),
            &QAction::triggered, m_session, &ChatSession::Quake);

    Toolbar3 = new QToolBar(m_leftPane);
    Toolbar3->setObjectName(QStringLiteral("Toolbar3"));
    Toolbar3->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* closeBtn = Toolbar3->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    QAction* sendBtn = Toolbar3->addAction(QStringLiteral("发送"), this, &frmDialog::SendChatText);
    sendBtn->setObjectName(QStringLiteral("SendBtn"));
    auto* menu = new QMenu(this);
    keyEntry[0] = menu->addAction(SendKeyMenu::kEnterEntry, this, [this] { SetSendKey(1); });
    keyEntry[0]->setObjectName(QStringLiteral("KeyA"));
    keyEntry[1] = menu->addAction(SendKeyMenu::kCtrlEnterEntry, this, [this] { SetSendKey(2); });
    keyEntry[1]->setObjectName(QStringLiteral("KeyB"));
    sendBtn->setMenu(menu);
    // In MenuButtonPopup mode a click on the button sends, and its arrow opens the send key menu.
    if (auto* b = qobject_cast<QToolButton*>(Toolbar3->widgetForAction(sendBtn)))
        b->setPopupMode(QToolButton::MenuButtonPopup);

    Toolbar4 = new QToolBar(m_leftPane);
    Toolbar4->setObjectName(QStringLiteral("Toolbar4"));
    QAction* panelSwitch = Toolbar4->addAction(s->standardIcon(QStyle::SP_ArrowRight), QString());
    panelSwitch->setToolTip(QStringLiteral("显示/隐藏右侧窗口内容"));
    // The button toggles between 1, the pane shown, and 2, the pane hidden.
    connect(panelSwitch, &QAction::triggered, this, [this] { SetInfoPanel(m_panelState == 1 ? 2 : 1); });
}

// Only the family and point size are taken. The other fields keep their ChatFont defaults, and
// styleDescription compares message fonts against this.
ChatFont frmDialog::ownFont() const {
    ChatFont f;
    f.name = font().family();
    f.size = float(font().pointSizeF());
    return f;
}

void frmDialog::setComposeFont(const ChatFont& f) {
    m_composeFont = f;
    QFont font(f.name);
    // A size of zero or less falls back to 9 points.
    font.setPointSizeF(f.size > 0 ? f.size : 9);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    InputBox->setFont(font);
    QPalette palette = InputBox->palette();
    palette.setColor(QPalette::Text, toQColor(f.color));
    InputBox->setPalette(palette);
}

void frmDialog::loadWindow() {
    // The flag is set first, so SetClient runs this only once for each window.
    m_loaded = true;
    SetSendKey(m_client.settings.SendKey);
    SetInfoPanel(m_client.settings.OpenRight);
    ChatFont f = ownFont();
    f.applyDialogCss(m_client.settings.DialogCss);
    setComposeFont(f);
    // The timer stays stopped until the template raises ready.
    m_session->Timer1.stop();
    Web1->loadTemplate(m_client.settings.Url);
    // The banner address is the web base, "ads/dialog.php?id=" and the account's user id.
    Web2->load(QUrl(m_client.settings.Url + QStringLiteral("ads/dialog.php?id=") + m_client.account.UserId));
    layoutParts();
}

void frmDialog::SetClient(qint16 index) {
    if (!m_loaded) loadWindow();
    m_session->SetClient(index);
}

void frmDialog::SendChatText() {
    const QString typed = InputBox->toPlainText();
    // The box is emptied before the session sends, and the session receives the text exactly as
    // typed.
    InputBox->clear();
    m_session->SendChatText(typed, m_composeFont, ownFont());
    InputBox->setFocus();
}

void frmDialog::SetSendKey(qint16 mode) {
    m_sendKeys.SetSendKey(mode);
    keyEntry[0]->setText(m_sendKeys.entry1);
    keyEntry[1]->setText(m_sendKeys.entry2);
    tmpInput->setText(m_sendKeys.hint);
    layoutParts();
}

void frmDialog::SetInfoPanel(qint16 state) {
    // Any state other than 1 is taken as 2, the pane hidden.
    m_panelState = state == 1 ? 1 : 2;
    m_rightPane->setVisible(m_panelState == 1);
    if (QAction* a = Toolbar4->actions().value(0))
        a->setIcon(style()->standardIcon(m_panelState == 1 ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft));
    layoutParts();
}

QPoint frmDialog::pickerPosition(int pickerHeight) const {
    const QPoint toolbar = Toolbar2->mapTo(this, QPoint(0, 0));
    // The picker sits 2000 twips left of the window. When that would not be right of the desktop's
    // left edge, it is placed 1000 twips from the edge instead.
    const int left = x() - px(2000) > 0 ? x() - px(2000) : px(1000);
    // The frame's extra height is added to reach client coordinates, then the toolbar's offset,
    // then the picker height is subtracted, so the picker's bottom meets Toolbar2's top.
    const int top = y() + (frameGeometry().height() - height()) + toolbar.y() - pickerHeight;
    return {left, top};
}

void frmDialog::PrintChat(const QString& str, const QString& classname) {
    Web1->PrintChat(str, classname);
}

void frmDialog::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void frmDialog::showDetails(const QStringList& values) {
    // Every caption row is rebuilt. A value missing from the list leaves its value cell empty.
    RightInfo->clear();
    for (int i = 0; i < ChatSession::kDetailCaptions.size(); ++i) {
        auto* item = new QTreeWidgetItem(RightInfo);
        item->setText(1, ChatSession::kDetailCaptions[i] + QLatin1Char(':'));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        const QString value = values.value(i);
        item->setText(2, value);
        const int row = i + 1;
        // Row 1 is red and bold. Rows 5 and 13, the ones openDetailRow opens, are blue.
        if (row == 1) {
            item->setForeground(2, Qt::red);
            QFont bold = item->font(2);
            bold.setBold(true);
            item->setFont(2, bold);
        }
        if (row == 5 || row == 13) item->setForeground(2, Qt::blue);
        // Visitor text is shown as text, never as markup.
        if (row == 4 || row == 5 || row == 13) item->setToolTip(2, Qt::convertFromPlainText(value));
    }
}

void frmDialog::ShowTipBox(const QString& title, const QString& text) {
    // The title is escaped and the text is turned into HTML as plain text. CR LF first becomes LF,
    // so each line break counts once.
    RightInfo->setToolTip(
        QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>") +
        Qt::convertFromPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))));
}

QPoint frmDialog::windowPosition() const {
    return pos();
}

void frmDialog::moveWindow(const QPoint& topLeft) {
    move(topLeft);
}

void frmDialog::bringToFront() {
    // Only the minimized flag is cleared; any maximized state is kept.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool frmDialog::openDetailRow(int row) {
    // Only rows 5 and 13 can be opened, and a missing row or an empty value returns false.
    if (row != 5 && row != 13) return false;
    const QTreeWidgetItem* item = RightInfo->topLevelItem(row - 1);
    if (!item || item->text(2).isEmpty()) return false;
    return OpenWithExplorer(item->text(2), m_client.appFolder());
}

void frmDialog::onBannerLoaded() {
    if (m_bannerHidden) return;
    // A banner page whose title contains "hidden", in any case, hides the band. After that, later
    // loads are ignored.
    if (Web2->title().toLower().contains(QLatin1String("hidden"))) {
        m_bannerHidden = true;
        Web2->hide();
    }
}

// Places every part from the outside in. The banner sits in the top band. The right pane, 3000
// twips wide, sits at the right edge, and the left pane fills the rest. Inside the left pane the
// parts are stacked from the bottom: Toolbar3 at the bottom right with the hint beside it, the
// compose box above, Toolbar2 above that with Toolbar4 over its right end, and the transcript
// filling what remains.
void frmDialog::layoutParts() {
    const int m = px(kMargin);
    const int w = width(), h = height();
    Toolbar1->setGeometry(0, 0, w, px(kBandHeight));
    Web2->setGeometry(w - px(5000) - m, px(40), px(5000), px(kBandHeight - 10));

    const int top = px(kBandHeight) + 2 * m;
    int paneWidth, paneHeight;
    if (m_panelState == 1) {
        const int rightLeft = w - m - px(kRightPaneWidth);
        paneHeight = h - m - top;
        m_rightPane->setGeometry(rightLeft, top, px(kRightPaneWidth), paneHeight);
        // Between the left pane and the right pane there is a gap of three margins.
        paneWidth = rightLeft - 2 * m - m;
    } else {
        paneWidth = w - m - m;
        paneHeight = h - m - top;
    }
    m_leftPane->setGeometry(m, top, paneWidth, paneHeight);
    // RightInfo is sized to the right pane even while that pane is hidden.
    RightInfo->setGeometry(0, 0, m_rightPane->width(), m_rightPane->height());

    const QSize t3 = Toolbar3->sizeHint();
    Toolbar3->setGeometry(paneWidth - t3.width() - px(10), paneHeight - t3.height(), t3.width(), t3.height());
    const QSize hint = tmpInput->sizeHint();
    tmpInput->setGeometry(0, Toolbar3->y() + (t3.height() - hint.height()) / 2, hint.width(), hint.height());
    InputBox->setGeometry(0, Toolbar3->y() - px(kInputHeight) - m, paneWidth, px(kInputHeight));
    const int t2h = Toolbar2->sizeHint().height();
    Toolbar2->setGeometry(0, InputBox->y() - t2h, paneWidth, t2h);
    const QSize t4 = Toolbar4->sizeHint();
    Toolbar4->setGeometry(paneWidth - t4.width(), Toolbar2->y() + (t2h - t4.height()) / 2, t4.width(),
                          t4.height());
    Toolbar4->raise();
    // If the window is too short, Toolbar2 can land above zero, so the transcript height is
    // clamped at 0.
    Web1->setGeometry(0, 0, paneWidth, std::max(0, Toolbar2->y()));
}

void frmDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Layout is skipped while minimized; the resize on restoring does it.
    if (!isMinimized()) layoutParts();
}

void frmDialog::mousePressEvent(QMouseEvent* event) {
    // A click anywhere in the window stops the shake.
    m_session->stopShake();
    QWidget::mousePressEvent(event);
}

void frmDialog::closeEvent(QCloseEvent* event) {
    // The session closes before the close is accepted, and the window is then deleted because of
    // WA_DeleteOnClose.
    m_session->Close();
    event->accept();
}

bool frmDialog::event(QEvent* event) {
    // Each activation puts the focus back in the compose box.
    if (event->type() == QEvent::WindowActivate) InputBox->setFocus();
    return QWidget::event(event);
}

bool frmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == InputBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both Return and keypad Enter are consumed. In mode 2, plain Enter inserts a line break
        // and Ctrl+Enter sends.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            if (m_sendKeys.sends(true, ctrl))
                SendChatText();
            else
                InputBox->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmDialog::chooseFont() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, InputBox->font(), this);
    if (!ok) return;
    // Cancelling the font dialog ends the choice. Cancelling only the colour dialog keeps the
    // current colour.
    const QColor colour = QColorDialog::getColor(toQColor(m_composeFont.color), this);
    ChatFont f;
    f.name = chosen.family();
    f.size = float(chosen.pointSizeF());
    f.bold = chosen.bold();
    f.italic = chosen.italic();
    f.underline = chosen.underline();
    f.strikeOut = chosen.strikeOut();
    f.color = colour.isValid() ? fromQColor(colour) : m_composeFont.color;
    setComposeFont(f);
    // The choice is saved as DialogCss, which loadWindow applies to the next window.
    m_client.settings.DialogCss = f.toDialogCss();
}

void frmDialog::chooseFile(const QString& kind) {
    // "image" offers only picture types. Every other kind also offers archives and documents.
    const QString filter =
        kind == QLatin1String("image")
            ? QStringLiteral("图像文件 (*.gif *.jpg *.bmp *.png)")
            : QStringLiteral("图像文件 (*.gif *.jpg *.bmp *.png);;其他格式 (*.zip *.rar *.txt *.doc)");
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    // A cancelled dialog returns an empty path, and nothing is uploaded.
    if (path.isEmpty()) return;
    m_session->UploadFile(path, kind);
}

} // namespace kovani
