// The chat window of one visitor: transcript, compose area with its tool bars, and the detail panel.
#pragma once
#include "chat/ChatFont.h"
#include "chat/ChatView.h"
#include "chat/SendKeyMenu.h"

#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWebEngineView;

namespace kovani {

class ChatSession;
class Client;
class TranscriptView;

class frmDialog : public QWidget, public ChatView {
    Q_OBJECT
public:
    explicit frmDialog(Client& client, QWidget* parent = nullptr);

    ChatSession& session() { return *m_session; }
    QString Key() const;

    // Loads the window for visitor row `index` (the first call runs the loading steps).
    void SetClient(qint16 index);

    void SendChatText();
    void SetSendKey(qint16 mode);
    // 1 shows the detail panel, anything else hides it.
    void SetInfoPanel(qint16 state);
    qint16 panelState() const { return m_panelState; }
    const SendKeyMenu& sendKeyMenu() const { return m_sendKeys; }
    // Where a picker window of this height goes: its bottom edge on the top edge of the tool bar.
    QPoint pickerPosition(int pickerHeight) const;

    // The window's own font, the reference of the message style.
    ChatFont ownFont() const;
    const ChatFont& composeFont() const { return m_composeFont; }
    void setComposeFont(const ChatFont& font);

    // ChatView
    void PrintChat(const QString& str, const QString& classname) override;
    void setCaption(const QString& caption) override;
    void showDetails(const QStringList& values) override;
    void ShowTipBox(const QString& title, const QString& text) override;
    QPoint windowPosition() const override;
    void moveWindow(const QPoint& topLeft) override;
    void bringToFront() override;

    TranscriptView* Web1 = nullptr;
    QWebEngineView* Web2 = nullptr;
    QWidget* Toolbar1 = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolBar* Toolbar3 = nullptr;
    QToolBar* Toolbar4 = nullptr;
    QTreeWidget* RightInfo = nullptr;
    QPlainTextEdit* InputBox = nullptr;
    QLabel* tmpInput = nullptr;
    QAction* keyEntry[2] = {nullptr, nullptr};

    // Double-click on detail row `row` (1-based); returns whether an address was opened.
    bool openDetailRow(int row);
    void onBannerLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbars();
    void loadWindow();
    void layoutParts();
    void chooseFont();
    void chooseFile(const QString& kind);

    Client& m_client;
    ChatSession* m_session;
    QWidget* m_leftPane;
    QWidget* m_rightPane;
    SendKeyMenu m_sendKeys;
    qint16 m_panelState = 1;
    ChatFont m_composeFont;
    bool m_loaded = false;
    bool m_bannerHidden = false;
};

} // namespace kovani
