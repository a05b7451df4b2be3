// The service's state: accounts, their visitors, and the routing of frames between the operator's
// client (relay, HTTP poll or direct bridge) and the visitors' browsers.
#pragma once
#include <deque>
#include "Account.h"
#include "Visitor.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <map>

namespace kovani::service {

class ClientLink;

class ChatHub : public QObject {
    Q_OBJECT
public:
    enum class Mode { Relay, Direct };
    static constexpr int kFirstUserId = 10001;
    static constexpr int kMaxVisitorsPerAccount = 1000;
    static constexpr int kVisitorSilenceSeconds = 40;
    static constexpr int kLeaveGraceSeconds = 3;

    explicit ChatHub(Mode mode, QObject* parent = nullptr);
    Mode mode() const { return m_mode; }

    Account& login(const QString& identityKey, const QHostAddress& from);
    Account* account(const QString& userId);
    bool isKnownAccount(const QString& userId) const;
    // The relay and the web host accept an account's traffic only from where it last logged in.
    bool isClientAddress(const QString& userId, const QHostAddress& peer) const;
    void logout(const QString& userId);
    // After a login: in direct mode the service starts carrying the visitors to the client's listener.
    void clientLoggedIn(const QString& userId);

    // The operator's side. A link is a relay connection or a direct bridge; one per account.
    void attachClient(const QString& userId, ClientLink* link);
    void detachClient(ClientLink* link);
    // Frames a client link took but could not send before it went away: they wait for the client's
    // next link or poll, ahead of what came after them.
    void keepUndelivered(const QString& userId, std::deque<std::pair<QString, QString>>&& frames);
    void fromClient(const QString& userId, const QString& visitor, const QStringList& frame);
    // Frames not about a visitor ("21", "22").
    void notifyClient(const QString& userId, const QString& frame);
    QString takePollAnswer(const QString& userId);
    QString departedAmong(const QString& userId, const QStringList& numbers) const;
    QString onlineFrameOf(const QString& number);

    // The visitors' side.
    Visitor* visitor(const QString& number);
    // online: fields 1 to 19 of the online frame, field 2 (the number) left to the hub. A known
    // number with its token resumes that visitor (a new page of the same site).
    Visitor* enter(const QString& userId, const QString& number, const QString& token, QStringList online);
    void fromVisitor(const QString& number, const QStringList& frame);
    // The visitor is in a conversation now: the client learns it from a fresh online frame.
    void openChat(const QString& number);
    QList<QStringList> takeOutbox(const QString& number);
    void setPolling(const QString& number, bool polling);
    void markLeaving(const QString& number);
    void leave(const QString& number);
    QList<Visitor*> visitorsOf(const QString& userId);

    // Every second: visitors whose browser stopped asking are gone.
    void Timer_Sweep();

signals:
    void visitorFramesReady(const QString& number);
    void visitorLeft(const QString& number);

private:
    void toClient(const QString& userId, const QString& visitor, const QString& frame);
    QString onlineFrame(const Visitor& v) const;
    QString newVisitorNumber();

    Mode m_mode;
    std::map<QString, Account> m_accounts; // node-based: references stay valid
    QHash<QString, QString> m_userIdByKey;
    int m_nextUserId = kFirstUserId;
    std::map<QString, Visitor> m_visitors;
    int m_nextVisitor = 100001;
    QHash<QString, QPointer<ClientLink>> m_links;
    QTimer m_sweep;
};

} // namespace kovani::service
