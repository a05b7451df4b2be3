/*
 * Keeps accounts keyed by user number and visitors keyed by a six-digit number, and routes frames
 * between them. Visitor-side calls (enter, fromVisitor, openChat, leave) produce frames for the
 * operator through toClient. toClient sends over the account's attached ClientLink or, with none
 * attached, queues the frame in the account's poll queue, which takePollAnswer drains. Operator
 * frames go through fromClient into the visitor's outbox and are announced with
 * visitorFramesReady. A one-second sweep removes silent or leaving visitors; each removal sends
 * "86" to the client and emits visitorLeft.
 */
#include "ChatHub.h"

#include "ClientLink.h"
#include "DirectBridge.h"
#include "WireText.h"

#include <QRandomGenerator>

namespace kovani::service {

namespace {

// fromClient puts only frames with these codes in a visitor's outbox; it drops frames with any
// other code.
const QSet<QString> kFramesForBrowser{u"03"_qs, u"07"_qs, u"10"_qs, u"14"_qs, u"18"_qs, u"88"_qs};

QString randomToken() {
    QByteArray bytes(16, '\0');
    // The 16 bytes are filled as four 32-bit words, and hex turns them into a 32-character token.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

QString stamp(const QDateTime& t) { return t.toString(u"yyyy-MM-dd HH:mm:ss"); }

} // namespace

ChatHub::ChatHub(Mode mode, QObject* parent) : QObject(parent), m_mode(mode) {
    m_sweep.setInterval(1000);
    connect(&m_sweep, &QTimer::timeout, this, &ChatHub::Timer_Sweep);
    m_sweep.start();
}

// The first login of an identity key assigns the next user number (10001, then 10002, and so on)
// and keeps that number for the key. Later logins reuse the account. Every login records the
// address and marks the account logged in.
Account& ChatHub::login(const QString& identityKey, const QHostAddress& from) {
    QString userId = m_userIdByKey.value(identityKey);
    if (userId.isEmpty()) {
        userId = QString::number(m_nextUserId++);
        m_userIdByKey.insert(identityKey, userId);
        Account& created = m_accounts[userId];
        created.userId = userId;
        created.identityKey = identityKey;
    }
    Account& a = m_accounts[userId];
    bool isV4 = false;
    const quint32 v4 = from.toIPv4Address(&isV4); // an IPv4 peer may arrive in its IPv6-mapped form
    a.clientAddress = isV4 ? QHostAddress(v4) : from;
    a.loggedIn = true;
    return a;
}

Account* ChatHub::account(const QString& userId) {
    auto it = m_accounts.find(userId);
    return it == m_accounts.end() ? nullptr : &it->second;
}

bool ChatHub::isKnownAccount(const QString& userId) const { return m_accounts.count(userId) > 0; }

bool ChatHub::isClientAddress(const QString& userId, const QHostAddress& peer) const {
    auto it = m_accounts.find(userId);
    if (it == m_accounts.end() || !it->second.loggedIn) return false;
    return it->second.clientAddress.isEqual(peer, QHostAddress::TolerantConversion);
}

void ChatHub::logout(const QString& userId) {
    Account* a = account(userId);
    if (!a) return;
    // loggedIn is cleared before the link closes, so frames a closing relay hands back through
    // keepUndelivered are dropped instead of queued.
    a->loggedIn = false;
    if (ClientLink* link = m_links.value(userId)) link->closeLink();
    m_links.remove(userId);
    a->pollQueue.clear();
}

void ChatHub::clientLoggedIn(const QString& userId) {
    Account* a = account(userId);
    // In relay mode the client attaches itself with a hello; only direct mode builds a bridge
    // here.
    if (!a || m_mode != Mode::Direct) return;
    attachClient(userId, new DirectBridge(*this, userId, a->clientAddress, a->clientPort, this));
}

QString ChatHub::onlineFrameOf(const QString& number) {
    Visitor* v = visitor(number);
    return v ? onlineFrame(*v) : QString();
}

void ChatHub::attachClient(const QString& userId, ClientLink* link) {
    Account* a = account(userId);
    if (!a) return;
    ClientLink* previous = m_links.value(userId);
    // A new link closes the account's old one; attaching the same link again does not close it.
    if (previous && previous != link) previous->closeLink();
    m_links.insert(userId, link);
    // A client that comes back, perhaps restarted, learns its visitors again, then what waited.
    for (const QString& number : std::as_const(a->visitors)) {
        if (Visitor* v = visitor(number)) link->sendToClient(number, onlineFrame(*v));
    }
    // Online frames that waited are older than the ones just sent: passing them on would announce a
    // visitor twice and could bring back a page it has left.
    while (!a->pollQueue.empty()) {
        auto [number, frame] = a->pollQueue.front();
        a->pollQueue.pop_front();
        if (!frame.startsWith(u"02\t")) link->sendToClient(number, frame);
    }
}

void ChatHub::detachClient(ClientLink* link) {
    for (auto it = m_links.begin(); it != m_links.end();) {
        // Also drops entries whose QPointer became null because their link object was destroyed.
        if (it.value() == link || it.value().isNull()) it = m_links.erase(it);
        else ++it;
    }
}

void ChatHub::keepUndelivered(const QString& userId, std::deque<std::pair<QString, QString>>&& frames) {
    Account* a = account(userId);
    if (!a || !a->loggedIn) return;
    // Frames are taken from the back and pushed to the front, so their order is kept ahead of
    // later frames. With the queue [c] and the frames [a, b], b goes in first, then a, giving [a,
    // b, c]. Once the queue reaches kMaxPollQueue, the earliest returned frames are the ones left
    // out.
    while (!frames.empty() && a->pollQueue.size() < Account::kMaxPollQueue) {
        a->pollQueue.push_front(std::move(frames.back()));
        frames.pop_back();
    }
}

void ChatHub::fromClient(const QString& userId, const QString& number, const QStringList& frame) {
    Visitor* v = visitor(number);
    // A client can only reach the visitors of its own pages.
    if (!v || v->userId != userId || frame.isEmpty() || !kFramesForBrowser.contains(frame.first())) return;
    // When the outbox is full, its oldest frame is dropped to make room.
    if (v->outbox.size() >= Visitor::kMaxOutbox) v->outbox.pop_front();
    v->outbox.push_back(frame);
    emit visitorFramesReady(number);
}

void ChatHub::notifyClient(const QString& userId, const QString& frame) { toClient(userId, QString(), frame); }

void ChatHub::toClient(const QString& userId, const QString& number, const QString& frame) {
    Account* a = account(userId);
    if (!a) return;
    if (ClientLink* link = m_links.value(userId)) {
        link->sendToClient(number, frame);
        return;
    }
    // With no link, the frame waits for a poll; when the queue is full, the oldest frame is
    // dropped.
    if (a->pollQueue.size() >= Account::kMaxPollQueue) a->pollQueue.pop_front();
    a->pollQueue.emplace_back(number, frame);
}

QString ChatHub::takePollAnswer(const QString& userId) {
    Account* a = account(userId);
    if (!a || a->pollQueue.empty()) return {};
    // The client binds a whole answer to one visitor, so one answer carries one visitor's frames.
    const QString number = a->pollQueue.front().first;
    QStringList frames;
    while (!a->pollQueue.empty() && a->pollQueue.front().first == number) {
        frames.append(relayForm(number, a->pollQueue.front().second));
        a->pollQueue.pop_front();
    }
    // Frames are joined by NUL; the answer is empty for an unknown account or an empty queue.
    return frames.join(QChar(0));
}

// Returns the listed numbers that the account no longer holds, comma-joined. With visitors
// {100001} and the list [100001, 100002], the result is "100002". Empty entries are skipped.
QString ChatHub::departedAmong(const QString& userId, const QStringList& numbers) const {
    auto it = m_accounts.find(userId);
    if (it == m_accounts.end()) return {};
    QStringList gone;
    for (const QString& n : numbers) {
        if (!n.isEmpty() && !it->second.visitors.contains(n)) gone.append(n);
    }
    return gone.join(u',');
}

Visitor* ChatHub::visitor(const QString& number) {
    auto it = m_visitors.find(number);
    return it == m_visitors.end() ? nullptr : &it->second;
}

QString ChatHub::newVisitorNumber() {
    for (;;) {
        // Numbers wrap from 999999 back to 100001 and skip any number in use, so every number
        // keeps six digits.
        if (m_nextVisitor > 999999) m_nextVisitor = 100001;
        const QString n = QString::number(m_nextVisitor++);
        if (!m_visitors.count(n)) return n;
    }
}

Visitor* ChatHub::enter(const QString& userId, const QString& number, const QString& token, QStringList online) {
    Account* a = account(userId);
    if (!a) return nullptr;
    while (online.size() < 19) online.append(QString());
    const QDateTime now = QDateTime::currentDateTime();

    Visitor* v = visitor(number);
    // A number whose token or account does not match is not resumed; the caller gets a fresh
    // visitor.
    if (v && (v->token != token || v->userId != userId)) v = nullptr;
    if (v) {
        online[5] = v->online.value(4); // the previous page's visit becomes the last visit
        online[4] = stamp(now);
    } else {
        // A new visitor is refused (nullptr) once the account holds kMaxVisitorsPerAccount.
        if (a->visitors.size() >= kMaxVisitorsPerAccount) return nullptr;
        const QString n = newVisitorNumber();
        Visitor& created = m_visitors[n];
        created.number = n;
        created.token = randomToken();
        created.userId = userId;
        a->visitors.insert(n);
        v = &created;
        online[4] = stamp(now);
        online[5] = stamp(now);
    }
    online[1] = v->number;
    v->online = online;
    v->lastSeen = now;
    v->leaving = false;
    toClient(userId, v->number, onlineFrame(*v));
    return v;
}

QString ChatHub::onlineFrame(const Visitor& v) const {
    // Field "02" comes first, then 19 fields; a missing field is empty.
    QStringList fields{u"02"_qs};
    for (int i = 0; i < 19; ++i) fields.append(v.online.value(i));
    return joinFrame(fields);
}

void ChatHub::fromVisitor(const QString& number, const QStringList& frame) {
    Visitor* v = visitor(number);
    if (!v || frame.isEmpty()) return;
    v->lastSeen = QDateTime::currentDateTime();
    toClient(v->userId, number, joinFrame(frame));
}

void ChatHub::openChat(const QString& number) {
    Visitor* v = visitor(number);
    // A visitor already marked "-2" gets no repeated online frame.
    if (!v || v->online.value(0) == u"-2") return;
    v->online[0] = QStringLiteral("-2");
    toClient(v->userId, number, onlineFrame(*v));
}

QList<QStringList> ChatHub::takeOutbox(const QString& number) {
    Visitor* v = visitor(number);
    if (!v) return {};
    QList<QStringList> frames(v->outbox.begin(), v->outbox.end());
    v->outbox.clear();
    return frames;
}

void ChatHub::setPolling(const QString& number, bool polling) {
    if (Visitor* v = visitor(number)) {
        v->polling = polling;
        v->lastSeen = QDateTime::currentDateTime();
    }
}

void ChatHub::markLeaving(const QString& number) {
    if (Visitor* v = visitor(number)) {
        v->leaving = true;
        v->lastSeen = QDateTime::currentDateTime();
    }
}

void ChatHub::leave(const QString& number) {
    Visitor* v = visitor(number);
    if (!v) return;
    // The userId is copied because the erase below destroys the Visitor it came from.
    const QString userId = v->userId;
    if (Account* a = account(userId)) a->visitors.remove(number);
    m_visitors.erase(number);
    toClient(userId, number, u"86"_qs);
    emit visitorLeft(number);
}

QList<Visitor*> ChatHub::visitorsOf(const QString& userId) {
    QList<Visitor*> out;
    if (Account* a = account(userId)) {
        for (const QString& n : std::as_const(a->visitors))
            if (Visitor* v = visitor(n)) out.append(v);
    }
    return out;
}

void ChatHub::Timer_Sweep() {
    const QDateTime now = QDateTime::currentDateTime();
    QStringList gone;
    // Numbers are gathered first because leave erases from m_visitors, which would break this
    // loop. A leaving visitor goes after 3 silent seconds. A visitor that is not polling goes
    // after 40. A polling visitor that is not leaving stays.
    for (auto& [number, v] : m_visitors) {
        const qint64 silent = v.lastSeen.secsTo(now);
        if (v.leaving && silent >= kLeaveGraceSeconds) gone.append(number);
        else if (!v.polling && silent >= kVisitorSilenceSeconds) gone.append(number);
    }
    for (const QString& n : gone) leave(n);
}

} // namespace kovani::service
