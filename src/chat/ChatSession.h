// One chat window's state and rules: its visitor, mailbox polling, history, sending, shaking and uploads.
#pragma once
#include "chat/ChatFont.h"
#include "history/HistoryStore.h"
#include "visitors/VisitorRow.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

class QNetworkAccessManager;

namespace kovani {

class ChatView;
class Client;

class ChatSession : public QObject {
    Q_OBJECT
public:
    static const QStringList kDetailCaptions;

    ChatSession(Client& client, ChatView& view, QObject* parent = nullptr);

    // "V" + visitor number.
    QString Key;
    QString visitorNumber() const { return Key.mid(1); }
    const VisitorRow& visitor() const { return m_visitor; }
    const QString& baseCaption() const { return m_baseCaption; }
    HistoryStore& history() { return m_history; }
    Client& client() { return m_client; }

    // Loads row `index` into the session; the first call also loads the visitor's history.
    void SetClient(qint16 index);

    // Polls the visitor's row: details, shake, pending lines, typing caption. Runs every 800 ms once the
    // transcript is ready.
    QTimer Timer1;
    void Timer1_Timer();

    // The shake animation (10 ms).
    QTimer Timer2;
    void Timer2_Timer();
    void startShake();
    void stopShake();
    qint16 shakeLevel() const { return m_shakeLevel; }

    void PrintChat(const QString& str, const QString& classname);
    void AddNode(const QString& classname, const QString& usr, const QDateTime& t, const QString& co);

    // Prints, keeps and sends what the operator typed; false (nothing done) when it is blank.
    bool SendChatText(const QString& typed, const ChatFont& font, const ChatFont& ownFont);
    // The "Quake" button.
    void Quake();
    void SendToVisitor(const QString& frame);

    // Uploads a picture ("image", "catch") or another file ("file"); false when the file cannot be read.
    bool UploadFile(const QString& path, const QString& kind);
    // The uploads' connection; the session's own unless the owner sets another.
    QNetworkAccessManager* network = nullptr;

    // Saves the history and stops the timers; the window calls it when it closes.
    void Close();

    // Values of the detail list for a row, in the order of kDetailCaptions.
    static QStringList detailValues(const VisitorRow& row);
    // "与来自" + location + "的访客对话中", or "离线消息" without a connection.
    static QString baseCaptionFor(const VisitorRow& row);
    // "9:05:07"
    static QString Time();

private:
    qint16 findRow() const;
    void showTip();

    Client& m_client;
    ChatView& m_view;
    VisitorRow m_visitor;
    QString m_baseCaption;
    HistoryStore m_history;
    bool m_loaded = false;
    bool m_closed = false;
    qint16 m_shakeLevel = 0;
    qint16 m_shakePhase = 0;
    QPoint m_shakeOrigin;
};

} // namespace kovani
